# libbz2 for the MinGW build (bzip2 logs): the upstream source of Debian's bzip2 source
# package, the version the native build links (libbz2-dev), fetched once into this build
# tree by scripts/debsrc.sh and built here as a static library. Only the library's files:
# its programs are left out.
execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/debsrc.sh bzip2 ${CMAKE_BINARY_DIR}/deps
                OUTPUT_VARIABLE LCX_BZIP2_DIR OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE lcx_bzip2_rc)
if(NOT lcx_bzip2_rc EQUAL 0 OR NOT EXISTS ${LCX_BZIP2_DIR}/bzlib.h)
  message(FATAL_ERROR "bzip2: Debian's bzip2 source could not be fetched (scripts/debsrc.sh bzip2)")
endif()
add_library(lcx_bz2 STATIC
  ${LCX_BZIP2_DIR}/blocksort.c ${LCX_BZIP2_DIR}/huffman.c ${LCX_BZIP2_DIR}/crctable.c
  ${LCX_BZIP2_DIR}/randtable.c ${LCX_BZIP2_DIR}/compress.c ${LCX_BZIP2_DIR}/decompress.c
  ${LCX_BZIP2_DIR}/bzlib.c)
target_include_directories(lcx_bz2 SYSTEM PUBLIC ${LCX_BZIP2_DIR})
# Without it bzlib.h on Windows declares the functions as pointers to a DLL's, one set
# defined in every file that includes it.
target_compile_definitions(lcx_bz2 PUBLIC BZ_EXPORT)
# Not our code: built as upstream builds it, without our warnings.
target_compile_options(lcx_bz2 PRIVATE -O2 -w)
