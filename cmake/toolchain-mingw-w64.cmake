# Cross build for 64-bit Windows with mingw-w64 (posix threads model, so std::thread and std::mutex work), the
# programs run by CTest under Wine. Use: cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(BRONDEL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BRONDEL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BRONDEL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${BRONDEL_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${BRONDEL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The runtime goes into every program and library: a copied program needs no DLL of the compiler's.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${CMAKE_SHARED_LINKER_FLAGS_INIT}")

# Programs built here run under Wine: try_run, CTest and custom commands go through it. The build replaces this
# with a wrapper that uses the build's own Wine prefix (cmake/BrondelWindows.cmake).
find_program(BRONDEL_WINE wine)
if(BRONDEL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${BRONDEL_WINE})
endif()
