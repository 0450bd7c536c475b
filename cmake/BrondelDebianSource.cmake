# A library's sources from Debian's source package of the installed revision, as ./run setup fetches it with
# apt into a cache outside the tree (~/.cache/brondel/<name>, or under XDG_CACHE_HOME).
#
# brondel_debian_source(<Label> <name> <required file>...) checks every file named in
# cmake/<name>/sources.sha256 against its checksum, unpacks the upstream archive (.orig.tar) into
# <build>/<name>/<name>, the Debian archive (.debian.tar) over it, and applies debian/patches in the order of
# their series. It is done once per set of archives: a stamp holds the checksums the sources were made from.
# The required files (relative to the unpacked tree) say the archive is what it should be. Sets
# BRONDEL_<NAME>_ARCHIVES (a cache path a person may point elsewhere) and, in the caller's scope,
# brondel_<name>_dir (the patched tree) and brondel_<name>_stamp (a file that changes when the tree does).
include_guard(GLOBAL)
set(brondel_debian_source_sums_dir ${CMAKE_CURRENT_LIST_DIR})

function(brondel_debian_source label name)
  string(TOUPPER ${name} upper)
  set(sums ${brondel_debian_source_sums_dir}/${name}/sources.sha256)
  if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(cache "$ENV{XDG_CACHE_HOME}/brondel/${name}")
  else()
    set(cache "$ENV{HOME}/.cache/brondel/${name}")
  endif()
  set(BRONDEL_${upper}_ARCHIVES ${cache} CACHE PATH
    "Folder with ${label}'s Debian source package (./run setup fetches it)")
  set(archives ${BRONDEL_${upper}_ARCHIVES})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sums})

  # Every file present and as recorded (the .dsc and any other archive too); the upstream archive and the
  # Debian one picked by their names ("name.orig-www.tar.xz" and the like are not the source tree).
  file(STRINGS ${sums} lines)
  set(orig "")
  set(debian "")
  foreach(line ${lines})
    if(NOT line MATCHES "^([0-9a-f]+)  (.+)$")
      message(FATAL_ERROR "${sums}: not a \"<sha256>  <file>\" line: ${line}")
    endif()
    set(expected ${CMAKE_MATCH_1})
    set(archive ${archives}/${CMAKE_MATCH_2})
    if(NOT EXISTS ${archive})
      message(FATAL_ERROR "${label} source archive missing: ${archive}\n"
        "Run `./run setup` to fetch Debian's source package with apt, or set BRONDEL_${upper}_ARCHIVES to the "
        "folder that holds it.")
    endif()
    file(SHA256 ${archive} actual)
    if(NOT actual STREQUAL expected)
      message(FATAL_ERROR "${label} source archive damaged or not Debian's: ${archive}\n"
        "SHA-256 ${actual}, expected ${expected} (cmake/${name}/sources.sha256). Remove it and run `./run setup`.")
    endif()
    if(archive MATCHES "\\.orig\\.tar\\.")
      set(orig ${archive})
    elseif(archive MATCHES "\\.debian\\.tar\\.")
      set(debian ${archive})
    endif()
  endforeach()
  if(NOT orig OR NOT debian)
    message(FATAL_ERROR "${sums} must name an .orig.tar and a .debian.tar archive")
  endif()

  set(root ${CMAKE_BINARY_DIR}/${name})
  set(dir ${root}/${name})
  set(stamp ${root}/sources.stamp)
  file(READ ${sums} wanted)
  set(made "")
  if(EXISTS ${stamp})
    file(READ ${stamp} made)
  endif()
  if(NOT made STREQUAL wanted OR NOT EXISTS ${dir})
    find_program(BRONDEL_PATCH patch REQUIRED)
    file(REMOVE_RECURSE ${root})
    file(MAKE_DIRECTORY ${root}/unpacked)
    file(ARCHIVE_EXTRACT INPUT ${orig} DESTINATION ${root}/unpacked)
    file(GLOB top LIST_DIRECTORIES true ${root}/unpacked/*)
    list(LENGTH top count)
    if(NOT count EQUAL 1)
      message(FATAL_ERROR "${orig} is not ${label}'s source tree (one folder at its top)")
    endif()
    foreach(required ${ARGN})
      if(NOT EXISTS ${top}/${required})
        message(FATAL_ERROR "${orig} is not ${label}'s source tree (no ${required})")
      endif()
    endforeach()
    file(RENAME ${top} ${dir})
    file(REMOVE_RECURSE ${root}/unpacked)
    file(ARCHIVE_EXTRACT INPUT ${debian} DESTINATION ${dir})
    # Every patch applies, also those to Debian's own build files, which keep the tree as Debian builds it.
    file(STRINGS ${dir}/debian/patches/series series REGEX "^[^#]")
    foreach(patch_name ${series})
      string(STRIP "${patch_name}" patch_name)
      execute_process(
        COMMAND ${BRONDEL_PATCH} -p1 --batch --forward --silent -i debian/patches/${patch_name}
        WORKING_DIRECTORY ${dir} RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
      if(failed)
        file(REMOVE_RECURSE ${root})
        message(FATAL_ERROR "Debian's patch ${patch_name} does not apply to ${orig}:\n${out}")
      endif()
    endforeach()
    file(WRITE ${stamp} "${wanted}")
  endif()
  set(brondel_${name}_dir ${dir} PARENT_SCOPE)
  set(brondel_${name}_stamp ${stamp} PARENT_SCOPE)
endfunction()
