# The built page (ui/dist), compressed into the program. Off by default so that the back-end builds
# and their tests need no Node toolchain; hosts of the page include this file and link
# quill_page_assets when QUILL_EMBED_PAGE is on.
include_guard(GLOBAL)

option(QUILL_EMBED_PAGE "Embed the built page (ui/dist) into the programs that serve it" OFF)
set(QUILL_PAGE_DIST "${PROJECT_SOURCE_DIR}/ui/dist" CACHE PATH "The built page to embed")

if(QUILL_EMBED_PAGE)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(generated "${CMAKE_BINARY_DIR}/generated/page_assets_data.cpp")
  # Runs on every build: the page's file names change with their contents, so no fixed dependency
  # list exists. The generator leaves an unchanged output untouched, which keeps rebuilds away.
  add_custom_target(quill_page_assets_source
    COMMAND Python3::Interpreter "${CMAKE_CURRENT_LIST_DIR}/generate_page_assets.py"
            --dist "${QUILL_PAGE_DIST}" --output "${generated}"
    BYPRODUCTS "${generated}"
    COMMENT "Embedding the built page"
    VERBATIM)
  add_library(quill_page_assets STATIC "${generated}")
  add_dependencies(quill_page_assets quill_page_assets_source)
  target_include_directories(quill_page_assets PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_compile_definitions(quill_page_assets INTERFACE QUILL_HAS_PAGE_ASSETS=1)
endif()
