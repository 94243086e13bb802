# liblzma for the Windows build (xz logs): Debian has no MinGW package of it, so the
# version of the installed liblzma-dev is fetched from Debian's xz-utils source package
# (scripts/debsrc.sh, once per build tree) and built here as a static library with its own
# CMake files. Its tests and the xz and xzdec programs are left out.
set(LCX_XZ_SRC ${CMAKE_BINARY_DIR}/debsrc/xz-utils)
if(NOT EXISTS ${LCX_XZ_SRC}/.lcx-version)
  execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/debsrc.sh xz-utils ${CMAKE_BINARY_DIR}/debsrc
                  RESULT_VARIABLE lcx_xz_rc OUTPUT_QUIET)
  if(NOT lcx_xz_rc EQUAL 0)
    message(FATAL_ERROR "Could not fetch Debian's xz-utils source package (scripts/debsrc.sh)")
  endif()
endif()
# Seen by its option() and include(CTest) only: our own tests stay as they are.
set(BUILD_TESTING OFF)
set(BUILD_SHARED_LIBS OFF)
add_subdirectory(${LCX_XZ_SRC} ${CMAKE_BINARY_DIR}/xz EXCLUDE_FROM_ALL)
unset(BUILD_TESTING)
# Not our code: built as upstream builds it, without our warnings.
target_compile_options(liblzma PRIVATE -w)
# Its API headers are named for its own files only.
target_include_directories(liblzma SYSTEM INTERFACE $<BUILD_INTERFACE:${LCX_XZ_SRC}/src/liblzma/api>)
