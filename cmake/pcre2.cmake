# PCRE2 for the Windows build: Debian has no MinGW package of it, so the version of the
# installed libpcre2-dev is fetched from Debian's source package (scripts/debsrc.sh, once
# per build tree) and built here as a static library with its JIT. Its tests, pcre2grep
# and the other code-unit widths are left out.
set(LCX_PCRE2_SRC ${CMAKE_BINARY_DIR}/debsrc/pcre2)
if(NOT EXISTS ${LCX_PCRE2_SRC}/.lcx-version)
  execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/debsrc.sh pcre2 ${CMAKE_BINARY_DIR}/debsrc
                  RESULT_VARIABLE lcx_pcre2_rc OUTPUT_QUIET)
  if(NOT lcx_pcre2_rc EQUAL 0)
    message(FATAL_ERROR "Could not fetch Debian's pcre2 source package (scripts/debsrc.sh)")
  endif()
endif()
set(BUILD_SHARED_LIBS OFF CACHE BOOL "" FORCE)
set(BUILD_STATIC_LIBS ON CACHE BOOL "" FORCE)
set(PCRE2_BUILD_PCRE2_8 ON CACHE BOOL "" FORCE)
set(PCRE2_BUILD_PCRE2_16 OFF CACHE BOOL "" FORCE)
set(PCRE2_BUILD_PCRE2_32 OFF CACHE BOOL "" FORCE)
set(PCRE2_SUPPORT_JIT ON CACHE BOOL "" FORCE)
set(PCRE2_SUPPORT_UNICODE ON CACHE BOOL "" FORCE)
set(PCRE2_BUILD_PCRE2GREP OFF CACHE BOOL "" FORCE)
set(PCRE2_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(PCRE2_SHOW_REPORT OFF CACHE BOOL "" FORCE)
add_subdirectory(${LCX_PCRE2_SRC} ${CMAKE_BINARY_DIR}/pcre2 EXCLUDE_FROM_ALL)
# Its own sources are not ours to keep warning-free.
target_compile_options(pcre2-8-static PRIVATE -w)
