#!/bin/sh
# The web pages' module shows nothing but what its map names: no copy of a
# standard-library or toolkit function may be seen by the web engine that
# shares its process. Lists any other defined dynamic symbol and fails.
module=$1
symbols=$(nm -DC --defined-only "$module") || exit 1
echo "$symbols" | grep -q ' lumivaret_make_web_page$' || { echo "no entry point in $module" >&2; exit 1; }
others=$(echo "$symbols" | sed 's/^[0-9a-f]* [A-Za-z] //' | grep -v \
  -e '^lumivaret_make_web_page$' -e '^ScriptedWebPage::' -e '^WebViewParking::' \
  -e '^typeinfo for \(ScriptedWebPage\|WebViewParking\)$' -e '^vtable for \(ScriptedWebPage\|WebViewParking\)$' \
  -e '^OwnPageMessage' -e '^BindOwnPageNavigation')
if [ -n "$others" ]; then
  echo "$module shows symbols that are not its own:" >&2
  echo "$others" | head -20 >&2
  exit 1
fi
