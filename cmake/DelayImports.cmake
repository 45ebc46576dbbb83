# tallix_delay_import(<dll> <function>...)
#
# An import library for the named functions of <dll> that loads the DLL at
# the first call of one of them rather than at the program's start: the
# target tallix_delay_<dll>. It is for DLLs that only some commands need;
# under Wine each DLL loaded at start costs the start tens of milliseconds.
# A function not listed here is missing at link time, not at run time.
function(tallix_delay_import dll)
  set(folder ${CMAKE_BINARY_DIR}/delay-imports)
  set(def ${folder}/${dll}.def)
  set(lib ${folder}/lib${dll}_delay.a)
  list(JOIN ARGN "\n" exports)
  file(CONFIGURE OUTPUT ${def} CONTENT "LIBRARY ${dll}.dll\nEXPORTS\n${exports}\n")
  add_custom_command(OUTPUT ${lib}
                     COMMAND ${CMAKE_DLLTOOL} --input-def ${def} --dllname ${dll}.dll --output-delaylib ${lib}
                     DEPENDS ${def} VERBATIM)
  add_custom_target(tallix_delay_${dll}_import DEPENDS ${lib})
  add_library(tallix_delay_${dll} INTERFACE)
  target_link_libraries(tallix_delay_${dll} INTERFACE ${lib})
  add_dependencies(tallix_delay_${dll} tallix_delay_${dll}_import)
endfunction()
