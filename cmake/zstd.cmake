# zstd for the MinGW build: the upstream source of Debian's libzstd, the version the native
# build links (libzstd-dev), fetched once into this build tree by scripts/debsrc.sh, built
# here as a static library: the decompressor, and the compressor that packs the windows
# the compressed-log checkpoints keep (single-threaded: its pool and threading files build
# as stubs).
execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/debsrc.sh libzstd ${CMAKE_BINARY_DIR}/deps
                OUTPUT_VARIABLE LCX_ZSTD_DIR OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE lcx_zstd_rc)
if(NOT lcx_zstd_rc EQUAL 0 OR NOT EXISTS ${LCX_ZSTD_DIR}/lib/zstd.h)
  message(FATAL_ERROR "zstd: Debian's libzstd source could not be fetched (scripts/debsrc.sh libzstd)")
endif()
set(lcx_zstd_lib ${LCX_ZSTD_DIR}/lib)
add_library(lcx_zstd STATIC
  ${lcx_zstd_lib}/common/debug.c ${lcx_zstd_lib}/common/entropy_common.c
  ${lcx_zstd_lib}/common/error_private.c ${lcx_zstd_lib}/common/fse_decompress.c
  ${lcx_zstd_lib}/common/xxhash.c ${lcx_zstd_lib}/common/zstd_common.c
  ${lcx_zstd_lib}/decompress/huf_decompress.c ${lcx_zstd_lib}/decompress/zstd_ddict.c
  ${lcx_zstd_lib}/decompress/zstd_decompress.c ${lcx_zstd_lib}/decompress/zstd_decompress_block.c
  ${lcx_zstd_lib}/common/pool.c ${lcx_zstd_lib}/common/threading.c
  ${lcx_zstd_lib}/compress/fse_compress.c ${lcx_zstd_lib}/compress/hist.c ${lcx_zstd_lib}/compress/huf_compress.c
  ${lcx_zstd_lib}/compress/zstd_compress.c ${lcx_zstd_lib}/compress/zstd_compress_literals.c
  ${lcx_zstd_lib}/compress/zstd_compress_sequences.c ${lcx_zstd_lib}/compress/zstd_compress_superblock.c
  ${lcx_zstd_lib}/compress/zstd_double_fast.c ${lcx_zstd_lib}/compress/zstd_fast.c ${lcx_zstd_lib}/compress/zstd_lazy.c
  ${lcx_zstd_lib}/compress/zstd_ldm.c ${lcx_zstd_lib}/compress/zstd_opt.c ${lcx_zstd_lib}/compress/zstdmt_compress.c)
target_include_directories(lcx_zstd SYSTEM PUBLIC ${lcx_zstd_lib})
# Not our code: built as upstream builds it, without our warnings.
target_compile_definitions(lcx_zstd PRIVATE ZSTD_DISABLE_ASM ZSTD_LEGACY_SUPPORT=0)
target_compile_options(lcx_zstd PRIVATE -O2 -w)
