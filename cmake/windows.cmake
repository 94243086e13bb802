# MinGW-w64 build: the three deliverables and the Windows-side tests, all linked
# statically so they need no MinGW DLLs.
enable_language(RC)
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -I${CMAKE_SOURCE_DIR}/src -I${LCX_GENERATED_DIR}")
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00 WINVER=0x0A00)
add_link_options(-static -static-libgcc -static-libstdc++)

set(LCX_WIN_LIBS comctl32 comdlg32 gdi32 msimg32 user32 shell32 advapi32 winspool ole32 shlwapi uuid)
set(LCX_ZLIB /usr/x86_64-w64-mingw32/lib/libz.a)
include(${CMAKE_SOURCE_DIR}/cmake/zstd.cmake)

include(cmake/pcre2.cmake)
include(cmake/xz.cmake)
include(cmake/bzip2.cmake)
include(cmake/lz4.cmake)

add_library(lcxcore_w STATIC ${LCX_CORE_SOURCES})
target_include_directories(lcxcore_w PUBLIC ${LCX_INCLUDES})
target_link_libraries(lcxcore_w PUBLIC ${LCX_ZLIB} lcx_zstd liblzma lcx_bz2 lcx_lz4 pcre2-8-static)

# The Win32 layer as a library, so the Windows-side tests create the real windows.
add_library(lcxwin STATIC ${LCX_WIN_SOURCES})
target_include_directories(lcxwin PUBLIC ${LCX_INCLUDES})
target_link_libraries(lcxwin PUBLIC lcxcore_w ${LCX_WIN_LIBS} ${LCX_ZLIB})

set(LCX_RC ${CMAKE_SOURCE_DIR}/src/resources/lectorix.rc)
# windres reports no dependencies, so the files the scripts pull in are named here, the
# generated ones too: a renumbered id or a new string must rebuild the resources.
file(GLOB LCX_RC_INCLUDES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/resources/*.rc
     ${CMAKE_SOURCE_DIR}/src/resources/*.bmp ${CMAKE_SOURCE_DIR}/src/resources/*.ico
     ${CMAKE_SOURCE_DIR}/src/fmext/*.h ${CMAKE_SOURCE_DIR}/src/base/ids.h)
set_source_files_properties(${LCX_RC} ${CMAKE_SOURCE_DIR}/src/fmext/lcxfmx.rc ${CMAKE_SOURCE_DIR}/src/unzip/lcxzip.rc PROPERTIES
  OBJECT_DEPENDS "${LCX_GENERATED_DIR}/lcx_version.h;${LCX_GENERATED_DIR}/lectorix.manifest;${LCX_RC_INCLUDES}")

add_executable(lectorix WIN32 ${CMAKE_SOURCE_DIR}/src/shell/winmain_win.cpp ${LCX_RC})
target_link_libraries(lectorix PRIVATE lcxwin)
target_link_options(lectorix PRIVATE -municode)   # wWinMain
set_target_properties(lectorix PROPERTIES OUTPUT_NAME LECTORIX SUFFIX ".EXE")

file(GLOB fmext_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/fmext/*.cpp ${CMAKE_SOURCE_DIR}/src/fmext/*.rc ${CMAKE_SOURCE_DIR}/src/fmext/*.def)
if(fmext_sources)
  add_library(lcxfmx SHARED ${fmext_sources})
  target_include_directories(lcxfmx PRIVATE ${LCX_INCLUDES})
  # The core library only for the UTF-8/UTF-16 converter the text helpers use.
  target_link_libraries(lcxfmx PRIVATE lcxcore_w user32 gdi32 shell32)
  set_target_properties(lcxfmx PROPERTIES PREFIX "" OUTPUT_NAME LCXFMX SUFFIX ".DLL")
endif()

file(GLOB unzip_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/unzip/*.cpp ${CMAKE_SOURCE_DIR}/src/unzip/*.rc)
if(unzip_sources)
  add_executable(lcxzip ${unzip_sources})
  target_include_directories(lcxzip PRIVATE ${LCX_INCLUDES})
  target_link_libraries(lcxzip PRIVATE lcxcore_w ${LCX_ZLIB} shell32)
  set_target_properties(lcxzip PROPERTIES OUTPUT_NAME LCXZIP SUFFIX ".EXE")
endif()

# GoogleTest from Debian's sources, built for Windows.
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# Every Wine run goes through one wrapper (prefix, timeout, display).
set(LCX_WINE_RUN ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh)

foreach(dir ${LCX_TEST_DIRS})
  if(NOT IS_DIRECTORY ${dir})
    continue()
  endif()
  get_filename_component(name ${dir} NAME)
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/*_wintest.cpp)
  if(NOT tests)
    continue()
  endif()
  file(GLOB helpers CONFIGURE_DEPENDS ${dir}/*_wintestutil.cpp)
  add_executable(wintest_${name} ${tests} ${helpers} ${CMAKE_SOURCE_DIR}/tests/wintest_watchdog.cpp ${LCX_RC})
  target_link_libraries(wintest_${name} PRIVATE lcxwin gtest gtest_main)
  target_include_directories(wintest_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(wintest_${name} PRIVATE ${LCX_TEST_DEFINES})
  add_test(NAME wine_${name} COMMAND ${LCX_WINE_RUN} 600 $<TARGET_FILE:wintest_${name}> --gtest_brief=1)
endforeach()
# The ZIP tests read LCXZIP.EXE's version as Windows reads it.
if(TARGET wintest_zip)
  target_link_libraries(wintest_zip PRIVATE version)
endif()

# The Unicode-name tests once more in a program whose manifest asks for the UTF-8 code
# page (Windows 10 1903 and later, and Wine, honour it): the same resources with that
# manifest found first.
set(LCX_UTF8_DIR ${CMAKE_BINARY_DIR}/utf8acp)
file(READ ${LCX_GENERATED_DIR}/lectorix.manifest lcx_manifest)
string(REPLACE "</windowsSettings>"
       "  <activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">UTF-8</activeCodePage>\n    </windowsSettings>"
       lcx_manifest "${lcx_manifest}")
file(WRITE ${LCX_UTF8_DIR}/lectorix.manifest "${lcx_manifest}")
add_executable(wintest_utf8acp ${CMAKE_SOURCE_DIR}/tests/shell/unicodenames_wintest.cpp
               ${CMAKE_SOURCE_DIR}/tests/shell/unicodenames_handoff_wintest.cpp
               ${CMAKE_SOURCE_DIR}/tests/wintest_watchdog.cpp ${LCX_RC})
target_include_directories(wintest_utf8acp BEFORE PRIVATE ${LCX_UTF8_DIR})
target_include_directories(wintest_utf8acp PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(wintest_utf8acp PRIVATE lcxwin gtest gtest_main)
target_compile_definitions(wintest_utf8acp PRIVATE ${LCX_TEST_DEFINES} LCX_EXPECT_UTF8_ACP=1)
add_test(NAME wine_utf8acp COMMAND ${LCX_WINE_RUN} 600 $<TARGET_FILE:wintest_utf8acp> --gtest_brief=1)

# Test utilities: the probe that drives the real program, and the printer set-up.
file(GLOB tools CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/tools/*.cpp)
foreach(t ${tools})
  get_filename_component(name ${t} NAME_WE)
  add_executable(${name} ${t})
  target_include_directories(${name} PRIVATE ${LCX_INCLUDES})
  target_link_libraries(${name} PRIVATE lcxcore_w ${LCX_WIN_LIBS})
endforeach()
