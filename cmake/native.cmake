# Native (Linux, g++) build of the portable core: unit tests with AddressSanitizer and
# UndefinedBehaviorSanitizer, and optimised benchmarks.
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)

set(LCX_SANITIZE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)

# Optimised core for benchmarks.
add_library(lcxcore STATIC ${LCX_CORE_SOURCES})
target_include_directories(lcxcore PUBLIC ${LCX_INCLUDES})
target_compile_options(lcxcore PRIVATE -O2)
# zlib inflates ZIP members and gzip logs; zstd, liblzma, libbz2 and liblz4 decompress zstd,
# xz, bzip2 and lz4 logs; PCRE2 (Debian's libpcre2-dev) runs Find's patterns.
target_link_libraries(lcxcore PUBLIC z zstd lzma bz2 lz4 pcre2-8 Threads::Threads)

# Sanitised core for tests.
add_library(lcxcore_san STATIC ${LCX_CORE_SOURCES})
target_include_directories(lcxcore_san PUBLIC ${LCX_INCLUDES})
target_compile_options(lcxcore_san PUBLIC ${LCX_SANITIZE})
target_link_options(lcxcore_san PUBLIC ${LCX_SANITIZE})
target_link_libraries(lcxcore_san PUBLIC z zstd lzma bz2 lz4 pcre2-8 Threads::Threads)

foreach(dir ${LCX_TEST_DIRS})
  if(NOT IS_DIRECTORY ${dir})
    continue()
  endif()
  get_filename_component(name ${dir} NAME)
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  if(NOT tests)
    continue()
  endif()
  file(GLOB helpers CONFIGURE_DEPENDS ${dir}/*_testutil.cpp)
  add_executable(test_${name} ${tests} ${helpers})
  target_link_libraries(test_${name} PRIVATE lcxcore_san GTest::gtest_main Threads::Threads)
  target_include_directories(test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(test_${name} PRIVATE ${LCX_TEST_DEFINES})
  add_test(NAME native_${name} COMMAND test_${name} --gtest_brief=1)
  set_tests_properties(native_${name} PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
endforeach()

# Benchmarks: bench/<name>.cpp, each a program that prints its figure beside a reference tool.
file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
foreach(b ${benches})
  get_filename_component(name ${b} NAME_WE)
  add_executable(bench_${name} ${b})
  target_link_libraries(bench_${name} PRIVATE lcxcore)
  target_compile_options(bench_${name} PRIVATE -O2)
endforeach()

# What File Information learns of a program, printed by lcxpeinfo (sanitised, so real
# files exercise the readers too) and compared with python3-pefile on Debian's PE files.
add_executable(lcxpeinfo ${CMAKE_SOURCE_DIR}/tests/document/peinfo_tool.cpp)
target_link_libraries(lcxpeinfo PRIVATE lcxcore_san)
add_test(NAME native_pefile COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/document/pefile_compare.py $<TARGET_FILE:lcxpeinfo>)
set_tests_properties(native_pefile PROPERTIES SKIP_RETURN_CODE 77 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1")
