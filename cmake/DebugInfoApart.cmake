# tallix_debug_info_apart(target)
#
# The program carries no debug information: under Wine the whole image,
# debug sections included, is mapped and copied at every start (Tallix.exe
# with them: 20 MB). After the link they go to <program>.debug beside it,
# which the program names in its .gnu_debuglink section, so gdb still
# finds them.
function(tallix_debug_info_apart target)
  if(NOT WIN32 OR NOT CMAKE_OBJCOPY)
    return()
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE_NAME:${target}> $<TARGET_FILE_NAME:${target}>.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-debug --add-gnu-debuglink=$<TARGET_FILE_NAME:${target}>.debug $<TARGET_FILE_NAME:${target}>
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
    VERBATIM)
endfunction()
