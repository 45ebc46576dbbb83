# tallix_layer(name [USES layer...] [SOURCES ...] [WINDOWS_SOURCES ...] [WINDOWS_LIBRARIES ...])
#
# One folder of the program becomes one static library, tallix_<name>. It
# sees only its own folder, the folders it USES and res/: its include path is
# a folder of links made for it in the build tree, so an include that runs
# against the layers fails to compile, and a call into a library not linked
# fails to link. Windows sources are built only for Windows.
function(tallix_layer name)
  cmake_parse_arguments(ARG "" "" "USES;SOURCES;WINDOWS_SOURCES;WINDOWS_LIBRARIES" ${ARGN})
  set(sources ${ARG_SOURCES})
  if(WIN32)
    list(APPEND sources ${ARG_WINDOWS_SOURCES})
  endif()
  set(view ${CMAKE_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${view})
  foreach(folder ${name} ${ARG_USES} res)
    if(NOT EXISTS ${view}/${folder})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${view}/${folder} SYMBOLIC)
    endif()
  endforeach()
  add_library(tallix_${name} STATIC ${sources})
  target_include_directories(tallix_${name} PRIVATE ${view})
  list(TRANSFORM ARG_USES PREPEND tallix_ OUTPUT_VARIABLE used)
  target_link_libraries(tallix_${name} PUBLIC ${used})
  if(WIN32)
    target_link_libraries(tallix_${name} PUBLIC ${ARG_WINDOWS_LIBRARIES})
  endif()
  # Programs above every layer (tests, benchmarks) include from the source root.
  target_include_directories(tallix_${name} INTERFACE ${CMAKE_SOURCE_DIR})
endfunction()
