# The Windows build (mingw-w64, cmake/toolchain-mingw-w64.cmake): its outside dependencies and the Wine prefix
# in which its programs run. Only what Windows builds is configured; see the top-level CMakeLists.txt.
include_guard(GLOBAL)

enable_language(RC)
find_package(Threads REQUIRED)

# GoogleTest, built for Windows from Debian's sources (libgtest-dev puts them in /usr/src/googletest).
set(BRONDEL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for the Windows build")
if(NOT EXISTS ${BRONDEL_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${BRONDEL_GOOGLETEST_SOURCE} (Debian package libgtest-dev)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(${BRONDEL_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(lib gtest gtest_main gmock gmock_main)
  # Their sources are not ours: our warning level does not apply to them.
  target_compile_options(${lib} PRIVATE -w)
  if(NOT TARGET GTest::${lib})
    add_library(GTest::${lib} ALIAS ${lib})
  endif()
endforeach()

# The Wine prefix of this build, made once by the build: tests never touch the user's own ~/.wine.
find_program(BRONDEL_WINE wine REQUIRED)
find_program(BRONDEL_WINESERVER wineserver REQUIRED)
set(BRONDEL_WINE_DIR ${CMAKE_BINARY_DIR}/wine)
set(BRONDEL_WINE_PREFIX ${BRONDEL_WINE_DIR}/prefix)
# The build's bin/ as Wine names it (drive Z: is the Linux root), for WINEPATH.
string(REPLACE "/" "\\" BRONDEL_WINE_BIN_PATH "Z:${BRONDEL_BIN_DIR}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine/wine_run.sh.in ${BRONDEL_WINE_DIR}/wine_run @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
add_custom_command(OUTPUT ${BRONDEL_WINE_DIR}/prefix.stamp
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/wine/make_prefix.sh ${BRONDEL_WINE_PREFIX} ${BRONDEL_WINE_DIR}/prefix.stamp
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/wine/make_prefix.sh
  COMMENT "Making the Wine prefix of this build")
add_custom_target(brondel_wine_prefix ALL DEPENDS ${BRONDEL_WINE_DIR}/prefix.stamp)
# Every program of this build that CMake runs (CTest, try_run) goes through the wrapper that uses this prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR ${BRONDEL_WINE_DIR}/wine_run)

# TinyXML, built from Debian's patched sources (cmake/BrondelTinyxml.cmake).
include(BrondelTinyxml)
# SQLite, its amalgamation made from Debian's patched sources (cmake/BrondelSqlite.cmake).
include(BrondelSqlite)
