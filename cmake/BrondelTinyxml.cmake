# TinyXML for the Windows build and for the sanitizer and fuzz builds, from the same sources as Linux's
# libtinyxml-dev: Debian's source package of the installed revision (the upstream archive and the security fixes
# in debian/patches; cmake/BrondelDebianSource.cmake checks, unpacks and patches it), built as a static library
# with TIXML_USE_STL, as Debian builds it.
# The tree names it PkgConfig::BRONDEL_TINYXML, as on Linux.
include_guard(GLOBAL)

include(BrondelDebianSource)
brondel_debian_source(TinyXML tinyxml tinyxml.h tinyxml.cpp)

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
