# lumivaret_des: the DES cipher and file encipherment, shared by the engine
# (module heads) and the IDE (application packages). It depends on nothing
# but the C++ library and POSIX, so both can link it; it is compiled with
# position-independent code for the engine's shared library, and its
# symbols stay hidden there.
add_library(lumivaret_des STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Des.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DesCipher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DesFileIo.cpp)
set_target_properties(lumivaret_des PROPERTIES
  POSITION_INDEPENDENT_CODE ON
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)
lumivaret_include_root(lumivaret_des support/crypto support/text)
target_compile_features(lumivaret_des PUBLIC cxx_std_20)
