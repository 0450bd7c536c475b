# TinyXML for the Windows build and for the sanitizer and fuzz builds, from the same sources as Linux's
# libtinyxml-dev: Debian's source package of the installed revision (the upstream archive and the security fixes
# in debian/patches), as ./run setup fetches it with apt into a cache outside the tree. Each file is checked
# against cmake/tinyxml/sources.sha256; the archives are unpacked into the build folder, patched in the order of
# debian/patches/series and built as a static library with TIXML_USE_STL, as Debian builds it.
# The tree names it PkgConfig::BRONDEL_TINYXML, as on Linux.
include_guard(GLOBAL)

set(brondel_tinyxml_sums ${CMAKE_CURRENT_LIST_DIR}/tinyxml/sources.sha256)
if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(brondel_tinyxml_cache "$ENV{XDG_CACHE_HOME}/brondel/tinyxml")
else()
  set(brondel_tinyxml_cache "$ENV{HOME}/.cache/brondel/tinyxml")
endif()
set(BRONDEL_TINYXML_ARCHIVES ${brondel_tinyxml_cache} CACHE PATH
  "Folder with TinyXML's Debian source package (./run setup fetches it)")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${brondel_tinyxml_sums})

# Every file present and as recorded (the .dsc too); the upstream archive and the Debian one picked by their names.
file(STRINGS ${brondel_tinyxml_sums} brondel_tinyxml_lines)
set(brondel_tinyxml_orig "")
set(brondel_tinyxml_debian "")
foreach(line ${brondel_tinyxml_lines})
  if(NOT line MATCHES "^([0-9a-f]+)  (.+)$")
    message(FATAL_ERROR "${brondel_tinyxml_sums}: not a \"<sha256>  <file>\" line: ${line}")
  endif()
  set(expected ${CMAKE_MATCH_1})
  set(name ${CMAKE_MATCH_2})
  set(archive ${BRONDEL_TINYXML_ARCHIVES}/${name})
  if(NOT EXISTS ${archive})
    message(FATAL_ERROR "TinyXML source archive missing: ${archive}\n"
      "Run `./run setup` to fetch Debian's source package with apt, or set BRONDEL_TINYXML_ARCHIVES to the folder "
      "that holds it.")
  endif()
  file(SHA256 ${archive} actual)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "TinyXML source archive damaged or not Debian's: ${archive}\n"
      "SHA-256 ${actual}, expected ${expected} (cmake/tinyxml/sources.sha256). Remove it and run `./run setup`.")
  endif()
  if(name MATCHES "\\.orig\\.tar\\.")
    set(brondel_tinyxml_orig ${archive})
  elseif(name MATCHES "\\.debian\\.tar\\.")
    set(brondel_tinyxml_debian ${archive})
  endif()
endforeach()
if(NOT brondel_tinyxml_orig OR NOT brondel_tinyxml_debian)
  message(FATAL_ERROR "${brondel_tinyxml_sums} must name an .orig.tar and a .debian.tar archive")
endif()

# Unpacked and patched once per set of archives: the stamp holds the checksums the sources were made from.
set(brondel_tinyxml_root ${CMAKE_BINARY_DIR}/tinyxml)
set(brondel_tinyxml_dir ${brondel_tinyxml_root}/tinyxml)
set(brondel_tinyxml_stamp ${brondel_tinyxml_root}/sources.stamp)
file(READ ${brondel_tinyxml_sums} brondel_tinyxml_wanted)
set(brondel_tinyxml_made "")
if(EXISTS ${brondel_tinyxml_stamp})
  file(READ ${brondel_tinyxml_stamp} brondel_tinyxml_made)
endif()
if(NOT brondel_tinyxml_made STREQUAL brondel_tinyxml_wanted)
  find_program(BRONDEL_PATCH patch REQUIRED)
  file(REMOVE_RECURSE ${brondel_tinyxml_root})
  file(MAKE_DIRECTORY ${brondel_tinyxml_root})
  file(ARCHIVE_EXTRACT INPUT ${brondel_tinyxml_orig} DESTINATION ${brondel_tinyxml_root})
  if(NOT EXISTS ${brondel_tinyxml_dir}/tinyxml.h)
    message(FATAL_ERROR "${brondel_tinyxml_orig} holds no tinyxml/tinyxml.h")
  endif()
  file(ARCHIVE_EXTRACT INPUT ${brondel_tinyxml_debian} DESTINATION ${brondel_tinyxml_dir})
  file(STRINGS ${brondel_tinyxml_dir}/debian/patches/series brondel_tinyxml_series REGEX "^[^#]")
  foreach(patch_name ${brondel_tinyxml_series})
    string(STRIP "${patch_name}" patch_name)
    execute_process(
      COMMAND ${BRONDEL_PATCH} -p1 --batch --forward --silent -i debian/patches/${patch_name}
      WORKING_DIRECTORY ${brondel_tinyxml_dir} RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(failed)
      file(REMOVE_RECURSE ${brondel_tinyxml_root})
      message(FATAL_ERROR "Debian's patch ${patch_name} does not apply to ${brondel_tinyxml_orig}:\n${out}")
    endif()
  endforeach()
  file(WRITE ${brondel_tinyxml_stamp} "${brondel_tinyxml_wanted}")
endif()

# What Debian's libtinyxml holds (debian/rules: tinyxml, tinyxmlparser, tinyxmlerror; tinystr is unused with STL).
add_library(brondel_tinyxml STATIC
  ${brondel_tinyxml_dir}/tinyxml.cpp ${brondel_tinyxml_dir}/tinyxmlparser.cpp ${brondel_tinyxml_dir}/tinyxmlerror.cpp)
target_compile_definitions(brondel_tinyxml PUBLIC TIXML_USE_STL)
target_include_directories(brondel_tinyxml SYSTEM PUBLIC ${brondel_tinyxml_dir})
# Not our sources: our warning level does not apply to them.
target_compile_options(brondel_tinyxml PRIVATE -w)
if(NOT WIN32)
  # A copy goes into each library and module that parses XML; like a static library of ours it stays inside
  # them (a module exports only what it must, and no copy binds to another's).
  set_target_properties(brondel_tinyxml PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endif()
add_library(PkgConfig::BRONDEL_TINYXML ALIAS brondel_tinyxml)
