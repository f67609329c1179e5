#!/bin/sh
# Installs the build into a temporary prefix, checks the installed files
# and starts the installed program (through its link in bin) the way
# program-smoke.sh does. Runs under run-under-xvfb.sh.
build="$1"
here=$(dirname "$0")
prefix=$(mktemp -d) || exit 1
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "install failed"; exit 1; }
for file in bin/lumivaret lib/lumivaret/lumivaret lib/lumivaret/api.json lib/lumivaret/pinyin.txt \
            share/applications/lumivaret.desktop share/mime/packages/lumivaret.xml \
            share/icons/hicolor/scalable/apps/lumivaret.svg; do
  [ -e "$prefix/$file" ] || { echo "missing $file"; exit 1; }
done
grep -q "^Exec=\"$prefix/lib/lumivaret/lumivaret\" %f$" "$prefix/share/applications/lumivaret.desktop" \
  || { echo "the desktop entry does not name the installed program"; exit 1; }
exec "$here/program-smoke.sh" "$prefix/bin/lumivaret"
