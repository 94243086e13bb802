# Fuzz targets of the core, built with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer. fuzz/<name>.cpp defines LLVMFuzzerTestOneInput.
find_package(Threads REQUIRED)
set(LCX_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
add_library(lcxcore_fuzz STATIC ${LCX_CORE_SOURCES})
target_include_directories(lcxcore_fuzz PUBLIC ${LCX_INCLUDES})
target_compile_options(lcxcore_fuzz PUBLIC ${LCX_FUZZ_FLAGS})
target_link_libraries(lcxcore_fuzz PUBLIC z zstd lzma bz2 lz4 pcre2-8 Threads::Threads)

file(GLOB targets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
foreach(t ${targets})
  get_filename_component(name ${t} NAME_WE)
  add_executable(fuzz_${name} ${t})
  target_link_libraries(fuzz_${name} PRIVATE lcxcore_fuzz)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
endforeach()
