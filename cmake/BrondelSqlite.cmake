# SQLite for the Windows build, from the same sources as Linux's libsqlite3-dev: Debian's source package of the
# installed revision (SQLite's full source tree and the fixes in debian/patches; cmake/BrondelDebianSource.cmake
# checks, unpacks and patches it). The build makes the
# amalgamation (sqlite3.c, sqlite3.h) from it once with the tree's own main.mk (its generators built with the
# build machine's compiler, its scripts run by Debian's tclsh) and compiles it as a static library.
# The tree names it PkgConfig::BRONDEL_SQLITE3, as on Linux.
include_guard(GLOBAL)

include(BrondelDebianSource)
brondel_debian_source(SQLite sqlite main.mk src/sqlite.h.in)
set(brondel_sqlite_root ${CMAKE_BINARY_DIR}/sqlite)

# The amalgamation, made at build time into the build folder and kept there: it is made again only when the
# sources change (a new stamp). main.mk builds lemon, mkkeywordhash and mksourceid with the build machine's
# compiler and runs the tree's Tcl scripts; the result does not depend on the target.
find_program(BRONDEL_MAKE NAMES make gmake REQUIRED)
find_program(BRONDEL_TCLSH NAMES tclsh tclsh8.6 REQUIRED)
find_program(BRONDEL_BUILD_CC NAMES cc gcc REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(brondel_sqlite_amalgamation ${brondel_sqlite_root}/amalgamation)
add_custom_command(
  OUTPUT ${brondel_sqlite_amalgamation}/sqlite3.c ${brondel_sqlite_amalgamation}/sqlite3.h
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${brondel_sqlite_root}/generate
  COMMAND ${CMAKE_COMMAND} -E make_directory ${brondel_sqlite_root}/generate ${brondel_sqlite_amalgamation}
  # main.mk calls its scripts as "tclsh", which must be on the path (Debian's tcl package).
  COMMAND ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS --unset=MFLAGS
          ${BRONDEL_MAKE} -s -C generate -f ${brondel_sqlite_dir}/main.mk TOP=${brondel_sqlite_dir}
          "BCC=${BRONDEL_BUILD_CC} -O2" "TCC=${BRONDEL_BUILD_CC}" NAWK=awk THREADLIB= TLIBS= sqlite3.c
  COMMAND ${CMAKE_COMMAND} -E copy generate/sqlite3.c generate/sqlite3.h ${brondel_sqlite_amalgamation}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${brondel_sqlite_root}/generate
  WORKING_DIRECTORY ${brondel_sqlite_root}
  DEPENDS ${brondel_sqlite_stamp}
  COMMENT "Making SQLite's amalgamation from Debian's sources"
  VERBATIM)

# As a Windows application builds it: safe for threads (each connection of ours also takes SQLITE_OPEN_NOMUTEX),
# no loading of extensions (nothing of ours loads one; without the code no file or SQL can make SQLite load a
# DLL), file names never read as URIs (the library's promise: a path goes to the file system as it is), and
# deleted content overwritten, as Debian builds it. The rest are SQLite's defaults.
add_library(brondel_sqlite3 STATIC ${brondel_sqlite_amalgamation}/sqlite3.c)
target_compile_definitions(brondel_sqlite3 PRIVATE
  SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION=1 SQLITE_USE_URI=0 SQLITE_SECURE_DELETE=1
  SQLITE_MAX_SCHEMA_RETRY=25 SQLITE_LIKE_DOESNT_MATCH_BLOBS=1)
target_include_directories(brondel_sqlite3 SYSTEM PUBLIC ${brondel_sqlite_amalgamation})
# Not our sources: our warning level does not apply to them. -O1 without debug information compiles the 8 MB
# file in about half the time -O2 takes, at little cost in speed for files of this size (docs/development.md);
# as with Debian's library, SQLite's own code carries no debug information.
target_compile_options(brondel_sqlite3 PRIVATE -w -O1 -g0)
add_library(PkgConfig::BRONDEL_SQLITE3 ALIAS brondel_sqlite3)
