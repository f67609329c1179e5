# lumivaret_include_root(<target> <folder>...)
#
# Gives a library an include root of its own: a folder in the build tree
# that holds links to the library's source folders and nothing else, so
# that `#include "support/text/PathHelpers.h"` works from the library and
# from whatever links it, while every other folder of the source tree stays
# out of reach. A library can only include the headers of itself and of the
# libraries it links.
function(lumivaret_include_root target)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${target})
  foreach(folder IN LISTS ARGN)
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT EXISTS ${root}/${folder})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC COPY_ON_ERROR)
    endif()
  endforeach()
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE $<BUILD_INTERFACE:${root}>)
  else()
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
  endif()
endfunction()
