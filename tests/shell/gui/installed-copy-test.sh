#!/bin/sh
# Runs one of the IDE's installed-copy tests with the installed program
# folder that install-smoke.sh left in PREFIX as the IDE's own, and checks
# that nothing in that folder changed (its entries, their permissions and
# bytes). Each test has a home folder of its own in the temporary folder.
# Listing the tests needs no installed copy. Runs under run-under-xvfb.sh.
#   installed-copy-test.sh PREFIX TEST_PROGRAM [ARGUMENTS]
prefix="$1"
shift
for argument in "$@"; do
  case "$argument" in
    --gtest_list_tests) exec "$@" ;;
  esac
done
folder="$prefix/lib/lumivaret"
[ -e "$prefix/installed-copy-ready" ] \
  || { echo "no installed copy in $prefix: the install smoke test sets it up"; exit 1; }
installed_state() {
  (cd "$folder" && find . -printf '%y %m %p %l\n' | LC_ALL=C sort \
     && find . -type f -exec sha256sum {} + | LC_ALL=C sort)
}
home=$(mktemp -d) || exit 1
trap 'rm -rf "$home"' EXIT
installed_state >"$home/before.state"
XDG_CONFIG_HOME="$home/config" LUMIVARET_INSTALLED_FOLDER="$folder" "$@"
status=$?
installed_state >"$home/after.state"
if ! cmp -s "$home/before.state" "$home/after.state"; then
  echo "the IDE changed its installed program folder:"
  diff "$home/before.state" "$home/after.state"
  exit 1
fi
exit $status
