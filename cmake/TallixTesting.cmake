# tallix_add_gtest(name SOURCES ... [LIBRARIES ...] [WINDOWS_ONLY] [NEEDS_TALLIX]
#                  [GERMAN_RUN filter])
#
# One GoogleTest program becomes one ctest test. In the Windows build it runs
# under Wine in the build's prefix, after the wine fixture has made that
# prefix and started its wineserver; Windows tests hold the "wine" lock, so
# they run one after another. NEEDS_TALLIX builds Tallix.exe first.
# GERMAN_RUN adds <name>_de, the tests matching the filter in a German
# session: under Wine a started program keeps the language of the test
# program's own Unix environment, so each language needs a run of its own.
function(tallix_add_gtest name)
  cmake_parse_arguments(ARG "WINDOWS_ONLY;NEEDS_TALLIX" "GERMAN_RUN" "SOURCES;LIBRARIES" ${ARGN})
  if(ARG_WINDOWS_ONLY AND NOT WIN32)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  # Case tables name only the fields a row needs; the rest keep their defaults.
  target_compile_options(${name} PRIVATE -Wno-missing-field-initializers)
  target_link_libraries(${name} PRIVATE tallix_test_support tallix_app GTest::gmock GTest::gtest_main ${ARG_LIBRARIES})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT WIN32)
    set_tests_properties(${name} PROPERTIES TIMEOUT 300)
    return()
  endif()
  target_link_libraries(${name} PRIVATE tallix_test_support_win)
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine RESOURCE_LOCK wine TIMEOUT 900)
  if(ARG_NEEDS_TALLIX)
    add_dependencies(${name} Tallix)
  endif()
  if(ARG_GERMAN_RUN)
    add_test(NAME ${name}_de COMMAND ${name} --gtest_filter=${ARG_GERMAN_RUN})
    set_tests_properties(${name}_de PROPERTIES ENVIRONMENT "LANG=de_DE.UTF-8;LC_ALL=de_DE.UTF-8"
                         FIXTURES_REQUIRED wine RESOURCE_LOCK wine TIMEOUT 900)
  endif()
endfunction()
