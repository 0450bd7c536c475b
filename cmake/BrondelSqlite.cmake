# SQLite for the Windows build, from the same sources as Linux's libsqlite3-dev: Debian's source package of the
# installed revision (SQLite's full source tree and the fixes in debian/patches), as ./run setup fetches it with
# apt into a cache outside the tree. Each file is checked against cmake/sqlite/sources.sha256; the tree is
# unpacked into the build folder and patched in the order of debian/patches/series. The build makes the
# amalgamation (sqlite3.c, sqlite3.h) from it once with the tree's own main.mk (its generators built with the
# build machine's compiler, its scripts run by Debian's tclsh) and compiles it as a static library.
# The tree names it PkgConfig::BRONDEL_SQLITE3, as on Linux.
include_guard(GLOBAL)

set(brondel_sqlite_sums ${CMAKE_CURRENT_LIST_DIR}/sqlite/sources.sha256)
if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(brondel_sqlite_cache "$ENV{XDG_CACHE_HOME}/brondel/sqlite")
else()
  set(brondel_sqlite_cache "$ENV{HOME}/.cache/brondel/sqlite")
endif()
set(BRONDEL_SQLITE_ARCHIVES ${brondel_sqlite_cache} CACHE PATH
  "Folder with SQLite's Debian source package (./run setup fetches it)")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${brondel_sqlite_sums})

# Every file present and as recorded (the .dsc and the documentation archive too); the source tree and the
# Debian archive picked by their names.
file(STRINGS ${brondel_sqlite_sums} brondel_sqlite_lines)
set(brondel_sqlite_orig "")
set(brondel_sqlite_debian "")
foreach(line ${brondel_sqlite_lines})
  if(NOT line MATCHES "^([0-9a-f]+)  (.+)$")
    message(FATAL_ERROR "${brondel_sqlite_sums}: not a \"<sha256>  <file>\" line: ${line}")
  endif()
  set(expected ${CMAKE_MATCH_1})
  set(name ${CMAKE_MATCH_2})
  set(archive ${BRONDEL_SQLITE_ARCHIVES}/${name})
  if(NOT EXISTS ${archive})
    message(FATAL_ERROR "SQLite source archive missing: ${archive}\n"
      "Run `./run setup` to fetch Debian's source package with apt, or set BRONDEL_SQLITE_ARCHIVES to the folder "
      "that holds it.")
  endif()
  file(SHA256 ${archive} actual)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "SQLite source archive damaged or not Debian's: ${archive}\n"
      "SHA-256 ${actual}, expected ${expected} (cmake/sqlite/sources.sha256). Remove it and run `./run setup`.")
  endif()
  # "name.orig.tar.xz" is the source tree; "name.orig-www.tar.xz" is the web site, not needed here.
  if(name MATCHES "\\.orig\\.tar\\.")
    set(brondel_sqlite_orig ${archive})
  elseif(name MATCHES "\\.debian\\.tar\\.")
    set(brondel_sqlite_debian ${archive})
  endif()
endforeach()
if(NOT brondel_sqlite_orig OR NOT brondel_sqlite_debian)
  message(FATAL_ERROR "${brondel_sqlite_sums} must name an .orig.tar and a .debian.tar archive")
endif()

# Unpacked and patched once per set of archives: the stamp holds the checksums the sources were made from.
set(brondel_sqlite_root ${CMAKE_BINARY_DIR}/sqlite)
set(brondel_sqlite_stamp ${brondel_sqlite_root}/sources.stamp)
file(READ ${brondel_sqlite_sums} brondel_sqlite_wanted)
set(brondel_sqlite_made "")
if(EXISTS ${brondel_sqlite_stamp})
  file(READ ${brondel_sqlite_stamp} brondel_sqlite_made)
endif()
if(NOT brondel_sqlite_made STREQUAL brondel_sqlite_wanted)
  find_program(BRONDEL_PATCH patch REQUIRED)
  file(REMOVE_RECURSE ${brondel_sqlite_root})
  file(MAKE_DIRECTORY ${brondel_sqlite_root}/unpacked)
  file(ARCHIVE_EXTRACT INPUT ${brondel_sqlite_orig} DESTINATION ${brondel_sqlite_root}/unpacked)
  file(GLOB brondel_sqlite_top LIST_DIRECTORIES true ${brondel_sqlite_root}/unpacked/*)
  list(LENGTH brondel_sqlite_top count)
  if(NOT count EQUAL 1 OR NOT EXISTS ${brondel_sqlite_top}/main.mk OR NOT EXISTS ${brondel_sqlite_top}/src/sqlite.h.in)
    message(FATAL_ERROR "${brondel_sqlite_orig} is not SQLite's source tree (one folder with main.mk and src/)")
  endif()
  file(RENAME ${brondel_sqlite_top} ${brondel_sqlite_root}/source)
  file(REMOVE_RECURSE ${brondel_sqlite_root}/unpacked)
  file(ARCHIVE_EXTRACT INPUT ${brondel_sqlite_debian} DESTINATION ${brondel_sqlite_root}/source)
  # Every patch applies: those to the sources compiled here, and those to Debian's own build files (Makefile.in,
  # configure.ac), which this build does not use but which keep the tree as Debian builds it.
  file(STRINGS ${brondel_sqlite_root}/source/debian/patches/series brondel_sqlite_series REGEX "^[^#]")
  foreach(patch_name ${brondel_sqlite_series})
    string(STRIP "${patch_name}" patch_name)
    execute_process(
      COMMAND ${BRONDEL_PATCH} -p1 --batch --forward --silent -i debian/patches/${patch_name}
      WORKING_DIRECTORY ${brondel_sqlite_root}/source RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(failed)
      file(REMOVE_RECURSE ${brondel_sqlite_root})
      message(FATAL_ERROR "Debian's patch ${patch_name} does not apply to ${brondel_sqlite_orig}:\n${out}")
    endif()
  endforeach()
  file(WRITE ${brondel_sqlite_stamp} "${brondel_sqlite_wanted}")
endif()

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
          ${BRONDEL_MAKE} -s -C generate -f ${brondel_sqlite_root}/source/main.mk TOP=${brondel_sqlite_root}/source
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
