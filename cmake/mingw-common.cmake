# Shared by the MinGW-w64 toolchains: Debian's compilers, linked statically
# so the executables need no MinGW DLL. The release (i686) runs no thread and
# takes the win32 threading model, which needs no POSIX threads runtime; the
# 64-bit build's tests start threads and take the posix one.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "AMD64")
  set(LUMORA_MINGW_TRIPLE x86_64-w64-mingw32)
else()
  set(LUMORA_MINGW_TRIPLE i686-w64-mingw32)
endif()

set(CMAKE_C_COMPILER ${LUMORA_MINGW_TRIPLE}-gcc-${LUMORA_MINGW_THREADS})
set(CMAKE_CXX_COMPILER ${LUMORA_MINGW_TRIPLE}-g++-${LUMORA_MINGW_THREADS})
set(CMAKE_RC_COMPILER ${LUMORA_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${LUMORA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests and benchmarks of this build run under 64-bit Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-exec)
