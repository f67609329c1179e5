# Sourced by the scripts that run window tests (run-under-xvfb.sh,
# tests/e2e/run-e2e.sh): the run's temporary files (its home folders with
# their settings and web storage, the window manager's settings) go to a
# folder of the run's own, $TMPDIR from here on, which the script removes
# when the run ends (remove_private_temporary_folder). ctest ends a test at
# its time limit by killing its whole process tree at once, so no trap runs
# then: a watcher started outside the tree removes the folder once the
# sourcing shell is gone.
private_temporary_folder=$(mktemp -d "${TMPDIR:-/tmp}/lumivaret-test.XXXXXX") || exit 1
setsid -f sh -c 'while kill -0 "$1" 2>/dev/null; do sleep 1; done; chmod -R u+w "$2" 2>/dev/null; rm -rf "$2"' \
  sh "$$" "$private_temporary_folder" </dev/null >/dev/null 2>&1
export TMPDIR="$private_temporary_folder"
remove_private_temporary_folder() {
  chmod -R u+w "$private_temporary_folder" 2>/dev/null
  rm -rf "$private_temporary_folder"
}
