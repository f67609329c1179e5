#!/bin/sh
# Installs the build into a temporary prefix, checks the installed files
# against the build tree's, starts the installed program (through its link
# in bin) the way program-smoke.sh does, runs the IDE's installed-copy tests
# (the program folder they are given is the installed one, made read-only,
# and nothing in it may change) and an example through the installed
# scrivrun. Runs under run-under-xvfb.sh.
build="$1"
installed_copy_tests="$2"
here=$(dirname "$0")
prefix=$(mktemp -d) || exit 1
trap 'chmod -R u+w "$prefix" 2>/dev/null; rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "install failed"; exit 1; }
for file in bin/lumivaret bin/scrivrun bin/bundlewright lib/lumivaret/lumivaret lib/lumivaret/liblumivaret_webpages.so \
            lib/lumivaret/api.json lib/lumivaret/pinyin.txt lib/lumivaret/scrivrun lib/lumivaret/Bundlewright \
            lib/liblinenum.so include/linenum/Marginpaint.h \
            share/applications/lumivaret.desktop share/mime/packages/lumivaret.xml \
            share/icons/hicolor/scalable/apps/lumivaret.svg; do
  [ -e "$prefix/$file" ] || { echo "missing $file"; exit 1; }
done
for link in lumivaret:lumivaret scrivrun:scrivrun bundlewright:Bundlewright; do
  [ "$(readlink -f "$prefix/bin/${link%%:*}")" = "$(readlink -f "$prefix/lib/lumivaret/${link#*:}")" ] \
    || { echo "bin/${link%%:*} does not lead to lib/lumivaret/${link#*:}"; exit 1; }
done
# Every file and folder the build tree has beside the program is in the
# installed program folder (CMake's own files and what runs from the build
# tree write there, settings and backups, left out).
listing() {
  (cd "$1" && find . -mindepth 1 \( -name CMakeFiles -o -name cmake_install.cmake -o -name CTestTestfile.cmake \
       -o -name MainSettings.ini -o -name bak -o -name autobak \) -prune -o -print) | LC_ALL=C sort
}
listing "$build/lumivaret" >"$prefix/built.list"
listing "$prefix/lib/lumivaret" >"$prefix/installed.list"
[ -s "$prefix/built.list" ] || { echo "nothing beside the built program"; exit 1; }
missing=$(LC_ALL=C comm -23 "$prefix/built.list" "$prefix/installed.list")
if [ -n "$missing" ]; then
  echo "the installed program folder lacks what the build tree has beside the program:"
  echo "$missing"
  exit 1
fi
# The installed engine library and no copy from the build tree serve the
# installed programs.
for program in lumivaret scrivrun Bundlewright; do
  if readelf -d "$prefix/lib/lumivaret/$program" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
    echo "the installed $program looks into the build tree for its libraries"; exit 1
  fi
done
# The web pages' module is found beside the installed program.
readelf -d "$prefix/lib/lumivaret/lumivaret" | grep -q 'RUNPATH.*\[\$ORIGIN\]' \
  || { echo "the installed program does not look beside itself for its libraries"; exit 1; }
grep -q "^Exec=\"$prefix/lib/lumivaret/lumivaret\" %f$" "$prefix/share/applications/lumivaret.desktop" \
  || { echo "the desktop entry does not name the installed program"; exit 1; }
[ -e "$prefix/lib/lumivaret/lumivaret-installed" ] || { echo "missing the installed-copy marker"; exit 1; }
# The installed copy keeps its data in the user's data folder, also when it
# could write beside itself (a prefix of ours, or root).
export SMOKE_HOME="$prefix/home"
"$here/program-smoke.sh" "$prefix/bin/lumivaret" || exit 1
for file in MainSettings.ini bak; do
  [ -e "$SMOKE_HOME/data/Lumivaret/$file" ] || { echo "no $file under \$XDG_DATA_HOME/Lumivaret"; exit 1; }
  [ ! -e "$prefix/lib/lumivaret/$file" ] || { echo "the installed copy wrote $file into its program folder"; exit 1; }
done
# The installed scrivrun runs a function of an installed example (its entry
# function calls the platform's 发送文本消息, declared here).
example="$prefix/lib/lumivaret/Examples/未分类/温度换算/温度换算"
said=$(XDG_CONFIG_HOME="$prefix/home/config" "$prefix/bin/scrivrun" --native '发送文本消息(文本)' "$example" 华氏 100) \
  || { echo "the installed scrivrun failed on $example"; exit 1; }
[ "$said" = 212 ] || { echo "the installed scrivrun said: $said"; exit 1; }
# The IDE with the installed program folder, which its user cannot write:
# the wizard's templates, the start page's examples (a clicked one opens
# and builds) and the packaging tool. Nothing in the folder changes, also
# when the tests run as root, whom the permissions do not stop.
installed_state() {
  (cd "$prefix/lib/lumivaret" && find . -printf '%y %m %p %l\n' | LC_ALL=C sort \
     && find . -type f -exec sha256sum {} + | LC_ALL=C sort)
}
chmod -R a-w "$prefix/lib/lumivaret" || exit 1
installed_state >"$prefix/installed-before.state"
XDG_CONFIG_HOME="$prefix/home/config" LUMIVARET_INSTALLED_FOLDER="$prefix/lib/lumivaret" "$installed_copy_tests" \
  || { echo "the installed-copy tests failed"; exit 1; }
installed_state >"$prefix/installed-after.state"
if ! cmp -s "$prefix/installed-before.state" "$prefix/installed-after.state"; then
  echo "the IDE changed its installed program folder:"
  diff "$prefix/installed-before.state" "$prefix/installed-after.state"
  exit 1
fi
chmod -R u+w "$prefix/lib/lumivaret" || exit 1
# Without the web pages' module the program still starts and ends cleanly:
# its pages stay empty and it says why.
# (A library path set from outside, as the sanitizer build's run sets it,
# would find the build's copy of the module: it is left out here.)
rm "$prefix/lib/lumivaret/liblumivaret_webpages.so" || exit 1
SMOKE_LOG="$prefix/without-pages.log" SMOKE_WAIT_FOR="the web pages cannot be shown" \
  env -u LD_LIBRARY_PATH "$here/program-smoke.sh" "$prefix/bin/lumivaret" || exit 1
