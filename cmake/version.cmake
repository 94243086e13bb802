# The program's version lives in VERSION at the top of the tree, and only there: the
# version resources, the manifest and the installer all take it from here.
file(STRINGS ${CMAKE_SOURCE_DIR}/VERSION LCX_VERSION LIMIT_COUNT 1)
string(STRIP "${LCX_VERSION}" LCX_VERSION)
if(NOT LCX_VERSION MATCHES "^([0-9]+)\\.([0-9]+)(\\.([0-9]+))?$")
  message(FATAL_ERROR "VERSION must read MAJOR.MINOR or MAJOR.MINOR.PATCH, not '${LCX_VERSION}'")
endif()
set(LCX_VERSION_MAJOR ${CMAKE_MATCH_1})
set(LCX_VERSION_MINOR ${CMAKE_MATCH_2})
set(LCX_VERSION_PATCH 0)
if(CMAKE_MATCH_4)
  set(LCX_VERSION_PATCH ${CMAKE_MATCH_4})
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/VERSION)

set(LCX_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/cmake/lcx_version.h.in ${LCX_GENERATED_DIR}/lcx_version.h @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/src/resources/lectorix.manifest.in ${LCX_GENERATED_DIR}/lectorix.manifest @ONLY)
