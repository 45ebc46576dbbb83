# Cross build for 64-bit Windows with the posix-thread flavour of mingw-w64.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TALLIX_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TALLIX_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TALLIX_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TALLIX_MINGW}-windres)
set(CMAKE_DLLTOOL ${TALLIX_MINGW}-dlltool)
set(CMAKE_FIND_ROOT_PATH /usr/${TALLIX_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Windows programs of the build, the tests included, run through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/support/wine-run)
