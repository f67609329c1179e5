# Writes the program's own SVG icons into one C++ source, so the program
# needs no icon files at run time: IconData.cpp defines OwnIconSvg(name).
file(GLOB icons "${ICON_DIR}/*.svg")
list(SORT icons)
set(body "// Generated from shell/ui/icons/*.svg; do not edit.\n#include <string_view>\n\nstd::string_view OwnIconSvg(std::string_view name)\n{\n")
foreach(icon IN LISTS icons)
  get_filename_component(name "${icon}" NAME_WE)
  file(READ "${icon}" svg)
  string(STRIP "${svg}" svg)
  string(APPEND body "    if (name == \"${name}\")\n        return R\"svg(${svg})svg\";\n")
endforeach()
string(APPEND body "    return {};\n}\n")
file(WRITE "${OUTPUT}.tmp" "${body}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUTPUT}.tmp" "${OUTPUT}")
