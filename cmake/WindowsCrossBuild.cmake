# The Windows cross build (toolchain file cmake/toolchains/mingw-w64-x86_64.cmake): the portable back
# end (core, command table, fake platform) and the Windows backend, with their tests run under Wine
# through CTest, the test bridge on the Windows backend for the browser tests
# (scripts/test-ui-windows.sh), and with the page embedded (QUILL_EMBED_PAGE) quillmere.exe and its
# zip (src/shell/windows/program).

# Libraries that Debian does not ship for MinGW come from NuGet (scripts/fetch-windows-deps.sh);
# header-only and header-for-the-C-API pieces come from the build machine, each through a folder of
# its own so that /usr/include, full of Linux headers, never joins the Windows build.
set(QUILL_WINDOWS_DEPS_DIR ${PROJECT_SOURCE_DIR}/build/windows-deps CACHE PATH
  "Where scripts/fetch-windows-deps.sh put the Windows libraries")
set(quill_sqlite_dll ${QUILL_WINDOWS_DEPS_DIR}/sqlite/e_sqlite3.dll)
if(NOT EXISTS ${quill_sqlite_dll})
  message(FATAL_ERROR "${quill_sqlite_dll} is missing: run scripts/fetch-windows-deps.sh first")
endif()

set(quill_host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${quill_host_headers})
foreach(header sqlite3.h sqlite3ext.h nlohmann)
  if(NOT EXISTS /usr/include/${header})
    message(FATAL_ERROR "/usr/include/${header} is missing: run scripts/install-deps.sh")
  endif()
  file(CREATE_LINK /usr/include/${header} ${quill_host_headers}/${header} SYMBOLIC)
endforeach()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${quill_host_headers})

# MinGW's linker reads the DLL's export table directly, so no import library is needed.
add_library(SQLite::SQLite3 SHARED IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES
  IMPORTED_LOCATION ${quill_sqlite_dll}
  IMPORTED_IMPLIB ${quill_sqlite_dll}
  INTERFACE_INCLUDE_DIRECTORIES ${quill_host_headers})

# Programs and the DLL they load sit in one folder, as they will in the package.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
file(COPY ${quill_sqlite_dll} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})

add_subdirectory(src)
# The Windows backend is built on the same core.
add_library(quill_core_portable ALIAS quill_core)
add_subdirectory(src/platform/windows)
add_subdirectory(src/shell/windows)

if(QUILL_BUILD_TESTS)
  enable_testing()
  # Every test program runs under Wine in a prefix of this build's own.
  set(quill_wine_state ${CMAKE_BINARY_DIR}/wine)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/cmake/wine/wine-run.sh ${quill_wine_state})

  # GoogleTest from Debian's sources, built with this toolchain; its own code is not held to our
  # warning set.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  target_compile_options(gtest PRIVATE -Wno-error)

  add_subdirectory(tests/platform/windows)

  # Cases that cannot pass under Wine: their fixtures are symbolic links, and Wine's
  # CreateSymbolicLinkW answers "not implemented". They run on Linux.
  set(quill_windows_excluded_core_tests
    FolderWalk.FindsFilesDownToDepthFiveWithoutEnteringDirectoryLinks
    RegisteredSync.ObjectEntriesAreStoredByTypeWithTheirNameAndTags)
  set(quill_windows_excluded_app_tests)

  # The portable suites, as on Linux but one CTest entry per program: each Wine start costs time.
  add_library(quill_test_support STATIC tests/support/temp_dir.cpp)
  target_include_directories(quill_test_support PUBLIC ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(quill_test_support PUBLIC quill_core gtest)
  foreach(area core app)
    file(GLOB_RECURSE area_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${area}/*_test.cpp)
    add_executable(${area}_tests ${area_sources} tests/platform/windows/test_main.cpp)
    target_link_libraries(${area}_tests PRIVATE quill_app quill_platform_fake quill_test_support)
    list(JOIN quill_windows_excluded_${area}_tests ":" excluded)
    add_test(NAME ${area}_tests COMMAND ${area}_tests --gtest_filter=-${excluded})
    set_tests_properties(${area}_tests PROPERTIES
      FIXTURES_REQUIRED wine_server
      TIMEOUT 600
      ENVIRONMENT "QUILL_SOURCE_DIR=Z:${PROJECT_SOURCE_DIR}")
  endforeach()
endif()

# The Windows program and its package, with its Wine test (after the test setup above).
add_subdirectory(src/shell/windows/program)
