# The Windows backend and the portable code that needs neither SQLite nor ICU, with its tests run
# under Wine through CTest (the toolchain file is cmake/toolchains/mingw-w64-x86_64.cmake).

set(quill_src ${PROJECT_SOURCE_DIR}/src)
add_library(quill_core_portable STATIC
  ${quill_src}/core/command_items/script_text.cpp
  ${quill_src}/core/launching/windows_command_line.cpp
  ${quill_src}/core/pe/icon_bitmap.cpp
  ${quill_src}/core/pe/icon_resource.cpp
  ${quill_src}/core/pe/pe_image.cpp
  ${quill_src}/core/pe/read_image_file.cpp
  ${quill_src}/core/pe/resource_directory.cpp
  ${quill_src}/core/pe/utf16.cpp
  ${quill_src}/core/pe/version_info_node.cpp
  ${quill_src}/core/pe/version_resource.cpp
  ${quill_src}/core/placement/launcher_position.cpp
  ${quill_src}/core/text/path_text.cpp
  ${quill_src}/core/text/utf8.cpp
  ${quill_src}/core/text/white_space.cpp
  ${quill_src}/core/theme/reg_query_theme.cpp
  ${quill_src}/core/trigger/key_combination.cpp
  ${quill_src}/core/trigger/trigger.cpp
  ${quill_src}/core/uuid.cpp)
target_include_directories(quill_core_portable PUBLIC ${quill_src})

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
endif()
