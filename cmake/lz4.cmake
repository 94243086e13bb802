# liblz4 for the MinGW build (lz4 logs): the upstream source of Debian's lz4 source
# package, the version the native build links (liblz4-dev), fetched once into this build
# tree by scripts/debsrc.sh and built here as a static library: the block and frame
# decoders, and the frame writer that makes the header a checkpoint starts again with.
execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/debsrc.sh lz4 ${CMAKE_BINARY_DIR}/deps
                OUTPUT_VARIABLE LCX_LZ4_DIR OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE lcx_lz4_rc)
if(NOT lcx_lz4_rc EQUAL 0 OR NOT EXISTS ${LCX_LZ4_DIR}/lib/lz4frame.h)
  message(FATAL_ERROR "lz4: Debian's lz4 source could not be fetched (scripts/debsrc.sh lz4)")
endif()
set(lcx_lz4_lib ${LCX_LZ4_DIR}/lib)
add_library(lcx_lz4 STATIC ${lcx_lz4_lib}/lz4.c ${lcx_lz4_lib}/lz4hc.c ${lcx_lz4_lib}/lz4frame.c
            ${lcx_lz4_lib}/xxhash.c)
target_include_directories(lcx_lz4 SYSTEM PUBLIC ${lcx_lz4_lib})
# Not our code: built as upstream builds it, without our warnings.
target_compile_options(lcx_lz4 PRIVATE -O2 -w)
