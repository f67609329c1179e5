#!/bin/sh
# Installs the build into a prefix of the tests' own (PREFIX, under the
# build folder), checks the installed files against the build tree's,
# starts the installed program (through its link in bin) the way
# program-smoke.sh does, also without its web pages' module, and runs an
# example through the installed scrivrun. Then it makes the installed
# program folder read-only and leaves the installed copy for the IDE's
# installed-copy tests (installed-copy-test.sh runs each with that folder
# as its program folder; nothing in it may change), whose set-up it is; the
# fixture's clean-up removes the prefix. Runs under run-under-xvfb.sh.
#   install-smoke.sh BUILD_DIR PREFIX
build="$1"
prefix="$2"
here=$(dirname "$0")
[ -n "$build" ] && [ -n "$prefix" ] || { echo "usage: install-smoke.sh BUILD_DIR PREFIX"; exit 2; }
# What an earlier run left (one ended at its time limit runs no clean-up).
chmod -R u+w "$prefix" 2>/dev/null
rm -rf "$prefix"
mkdir -p "$prefix" || exit 1
# Until every check has passed, the installed-copy tests find no copy.
ready="$prefix/installed-copy-ready"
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
       -o -name MainSettings.ini -o -name bak -o -name autobak -o -name __pycache__ \) -prune -o -print) | LC_ALL=C sort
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
# Without the web pages' module the program still starts and ends cleanly:
# its pages stay empty and it says why.
# (A library path set from outside, as the sanitizer build's run sets it,
# would find the build's copy of the module: it is left out here.)
module="$prefix/lib/lumivaret/liblumivaret_webpages.so"
mv "$module" "$prefix/module-aside.so" || exit 1
SMOKE_LOG="$prefix/without-pages.log" SMOKE_WAIT_FOR="the web pages cannot be shown" \
  env -u LD_LIBRARY_PATH "$here/program-smoke.sh" "$prefix/bin/lumivaret" || exit 1
mv "$prefix/module-aside.so" "$module" || exit 1
# The installed-copy tests' program folder, which its user cannot write;
# the tests check that nothing in it changes, also when they run as root,
# whom the permissions do not stop.
chmod -R a-w "$prefix/lib/lumivaret" || exit 1
rm -rf "$SMOKE_HOME"
touch "$ready" || exit 1
