# Cross-building the console program for 64-bit Windows with Debian's
# mingw-w64 (g++-mingw-w64-x86-64-posix: the threads of C++ need the posix
# flavour). The C and C++ run-times and winpthreads are linked in, so the
# program needs no DLL beyond those of Windows itself.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TREEWEFT_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TREEWEFT_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TREEWEFT_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TREEWEFT_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TREEWEFT_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(ZLIB_USE_STATIC_LIBS ON)  # libz-mingw-w64-dev has both

# Test programs, and the program where the build runs it, run under wine.
set(TREEWEFT_WINE_RUN ${CMAKE_CURRENT_LIST_DIR}/wine_run.sh)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TREEWEFT_WINE_RUN})
