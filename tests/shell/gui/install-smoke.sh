#!/bin/sh
# Installs the build into a temporary prefix, checks the installed files
# and starts the installed program (through its link in bin) the way
# program-smoke.sh does. Runs under run-under-xvfb.sh.
build="$1"
here=$(dirname "$0")
prefix=$(mktemp -d) || exit 1
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "install failed"; exit 1; }
for file in bin/lumivaret lib/lumivaret/lumivaret lib/lumivaret/liblumivaret_webpages.so lib/lumivaret/api.json lib/lumivaret/pinyin.txt \
            share/applications/lumivaret.desktop share/mime/packages/lumivaret.xml \
            share/icons/hicolor/scalable/apps/lumivaret.svg; do
  [ -e "$prefix/$file" ] || { echo "missing $file"; exit 1; }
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
# Without the web pages' module the program still starts and ends cleanly:
# its pages stay empty and it says why.
rm "$prefix/lib/lumivaret/liblumivaret_webpages.so" || exit 1
SMOKE_LOG="$prefix/without-pages.log" SMOKE_WAIT_FOR="the web pages cannot be shown" \
  "$here/program-smoke.sh" "$prefix/bin/lumivaret" || exit 1
