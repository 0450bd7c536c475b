# Every outside dependency of the build, looked up once. The rest of the tree names the targets found here:
# Threads::Threads, GTest::gtest, GTest::gmock, PkgConfig::BRONDEL_<NAME>, benchmark::benchmark.
include_guard(GLOBAL)

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)

# The sanitizer and fuzz builds compile TinyXML from Debian's sources with their own instrumentation, so that a
# read past its input inside the library is caught where it happens; the plain build uses Debian's library.
if(BRONDEL_SANITIZE OR BRONDEL_FUZZ)
  include(BrondelTinyxml)
else()
  pkg_check_modules(BRONDEL_TINYXML REQUIRED IMPORTED_TARGET GLOBAL tinyxml)
endif()
pkg_check_modules(BRONDEL_SQLITE3 REQUIRED IMPORTED_TARGET GLOBAL sqlite3)
pkg_check_modules(BRONDEL_CURL REQUIRED IMPORTED_TARGET GLOBAL libcurl)
pkg_check_modules(BRONDEL_HTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)
# The CAD host stand-in reads its customization packages (zip) with zlib.
find_package(ZLIB REQUIRED)

# The product browser (GTK 3 + WebKitGTK) and its tests on a private X display.
if(BRONDEL_WITH_GUI)
  pkg_check_modules(BRONDEL_GTK_WEBKIT REQUIRED IMPORTED_TARGET GLOBAL gtk+-3.0 webkit2gtk-4.1)
  pkg_check_modules(BRONDEL_X11 REQUIRED IMPORTED_TARGET GLOBAL x11)
  find_program(BRONDEL_XVFB_RUN xvfb-run REQUIRED)
endif()

# Benchmarks only, and only when present: Google Benchmark, and OpenSSL's MD5 as the peer of ours.
find_package(benchmark QUIET)
pkg_check_modules(BRONDEL_LIBCRYPTO QUIET IMPORTED_TARGET GLOBAL libcrypto)
