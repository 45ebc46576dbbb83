# tallix_add_gtest(name SOURCES ... [LIBRARIES ...] [WINDOWS_ONLY])
#
# One GoogleTest program becomes one ctest test. In the Windows build it runs
# under Wine in the build's prefix, after the wine fixture has made that
# prefix and started its wineserver; Windows tests hold the "wine" lock, so
# they run one after another.
function(tallix_add_gtest name)
  cmake_parse_arguments(ARG "WINDOWS_ONLY" "" "SOURCES;LIBRARIES" ${ARGN})
  if(ARG_WINDOWS_ONLY AND NOT WIN32)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  # Case tables name only the fields a row needs; the rest keep their defaults.
  target_compile_options(${name} PRIVATE -Wno-missing-field-initializers)
  target_link_libraries(${name} PRIVATE tallix_test_support GTest::gmock GTest::gtest_main ${ARG_LIBRARIES})
  if(WIN32)
    target_link_libraries(${name} PRIVATE tallix_test_support_win)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  if(WIN32)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine RESOURCE_LOCK wine TIMEOUT 900)
  else()
    set_tests_properties(${name} PROPERTIES TIMEOUT 300)
  endif()
endfunction()
