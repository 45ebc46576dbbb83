# tallix_add_gtest(name SOURCES ... [LIBRARIES ...] [WINDOWS_ONLY] [NEEDS_TALLIX]
#                  [GERMAN_RUN filter])
#
# One GoogleTest program becomes one ctest test. In the Windows build it runs
# under Wine on a test bench of its own, which the wine fixture starts: a
# prefix with its own wineserver, registry, %LOCALAPPDATA%, small drive and
# X display, held by no other program while it runs (tests/support/benches.sh,
# wine-run). So every Windows test program may start Tallix.exe, use the
# program's registry key and journal, fill the small drive and look for
# windows by title, and still run beside the others; only what lies outside
# the prefix (a folder of the build tree such as the full folder) is shared,
# and a test that uses such a thing holds a RESOURCE_LOCK named after it.
# NEEDS_TALLIX builds Tallix.exe first.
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
  tallix_debug_info_apart(${name})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT WIN32)
    set_tests_properties(${name} PROPERTIES TIMEOUT 300)
    return()
  endif()
  target_link_libraries(${name} PRIVATE tallix_test_support_win)
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 900)
  if(ARG_NEEDS_TALLIX)
    add_dependencies(${name} Tallix)
  endif()
  if(ARG_GERMAN_RUN)
    add_test(NAME ${name}_de COMMAND ${name} --gtest_filter=${ARG_GERMAN_RUN})
    set_tests_properties(${name}_de PROPERTIES ENVIRONMENT "LANG=de_DE.UTF-8;LC_ALL=de_DE.UTF-8"
                         FIXTURES_REQUIRED wine TIMEOUT 900)
  endif()
endfunction()
