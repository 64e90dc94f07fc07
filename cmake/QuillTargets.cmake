# Shared helpers for the project's targets.

# quill_test(NAME SOURCES...) — one GoogleTest executable linked against the back end and the fake
# platform, registered with CTest case by case.
function(quill_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE quill_app quill_platform_fake quill_test_support GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "QUILL_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
