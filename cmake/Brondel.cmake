# Helpers shared by every area of the build.
include_guard(GLOBAL)

# brondel_test_program(<name> SOURCES ... [LIBS ...] [DEFINITIONS ...]): a GoogleTest executable in
# build/tests with the shared helpers of tests/common and the tree's folders as BRONDEL_SOURCE_DIR,
# BRONDEL_BINARY_DIR and BRONDEL_FIXTURES_DIR (under Wine the Linux file system is drive Z:).
function(brondel_test_program name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;DEFINITIONS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} brondel_test_common GTest::gtest GTest::gtest_main GTest::gmock
    Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(root "")
  if(BRONDEL_WINDOWS)
    set(root "Z:")
  endif()
  target_compile_definitions(${name} PRIVATE
    BRONDEL_SOURCE_DIR="${root}${CMAKE_SOURCE_DIR}"
    BRONDEL_BINARY_DIR="${root}${CMAKE_BINARY_DIR}"
    BRONDEL_FIXTURES_DIR="${root}${CMAKE_SOURCE_DIR}/tests/fixtures"
    ${T_DEFINITIONS})
endfunction()

# brondel_test(NAME <name> LABEL unit|integration|gui SOURCES ... [LIBS ...] [TIMEOUT s] [ENV VAR=VALUE ...])
# One test program registered with CTest under one label.
function(brondel_test)
  cmake_parse_arguments(T "" "NAME;LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT T_LABEL)
    message(FATAL_ERROR "brondel_test(${T_NAME}): LABEL is required")
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  brondel_test_program(${T_NAME} SOURCES ${T_SOURCES} LIBS ${T_LIBS})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT})
  if(T_ENV)
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${T_ENV}")
  endif()
endfunction()

# brondel_gui_test(NAME <name> SOURCES ... [LIBS ...] [DEFINITIONS ...] [LABELS ...] [TIMEOUT s]
#                  [RESOURCE_LOCK <name>])
# A GoogleTest program that makes windows, run on an X display of its own: `xvfb-run -a` takes a free display
# number (and the next one when another test took it first), so GUI tests run side by side and beside a
# person's own display. Label "gui" unless LABELS names others; with the shared helpers of tests/common.
function(brondel_gui_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT;RESOURCE_LOCK" "SOURCES;LIBS;DEFINITIONS;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 900)
  endif()
  if(NOT T_LABELS)
    set(T_LABELS gui)
  endif()
  brondel_test_program(${T_NAME} SOURCES ${T_SOURCES} LIBS ${T_LIBS} DEFINITIONS ${T_DEFINITIONS})
  add_test(NAME ${T_NAME} COMMAND ${BRONDEL_XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${T_NAME}>)
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT})
  if(T_RESOURCE_LOCK)
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK ${T_RESOURCE_LOCK})
  endif()
endfunction()

# brondel_wine_test(NAME <name> SOURCES ... [LIBS ...] [DEFINITIONS ...] [TIMEOUT s])
# A GUI test of the Linux build that runs the Windows build's programs under Wine (the Windows build named by
# BRONDEL_WINDOWS_BUILD_DIR, as COMMAND_HOST_WINDOWS_BUILD). Label "wine"; the tests share the Windows build's
# Wine prefix (its temporary folder, its registered classes), so they run one at a time.
function(brondel_wine_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;DEFINITIONS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 900)
  endif()
  brondel_gui_test(NAME ${T_NAME} SOURCES ${T_SOURCES} LIBS ${T_LIBS} LABELS wine TIMEOUT ${T_TIMEOUT}
    RESOURCE_LOCK wine_prefix
    DEFINITIONS COMMAND_HOST_WINDOWS_BUILD="${BRONDEL_WINDOWS_BUILD_DIR}" ${T_DEFINITIONS})
endfunction()

# brondel_version(<target> <a.b.c.d>)
# Gives a module or program its product version, the way a version resource does on Windows:
# a marker block inside the file that the platform layer reads back from the file on disk.
# Layout: the bytes "BRONDEL_PRODUCT_VERSION=" then "a.b.c.d" then a NUL, in section .brondel_version.
# In the Windows build the block is a real version resource (VERSIONINFO), read back by version.dll.
function(brondel_version target version)
  if(BRONDEL_WINDOWS)
    string(REPLACE "." "," numbers ${version})
    get_target_property(type ${target} TYPE)
    set(fileType 0x1L)
    if(NOT type STREQUAL "EXECUTABLE")
      set(fileType 0x2L)
    endif()
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
    file(WRITE ${rc}.in
"// Generated: version resource of ${target}.
1 VERSIONINFO
FILEVERSION ${numbers}
PRODUCTVERSION ${numbers}
FILEFLAGSMASK 0x3fL
FILEFLAGS 0x0L
FILEOS 0x40004L
FILETYPE ${fileType}
FILESUBTYPE 0x0L
BEGIN
  BLOCK \"StringFileInfo\"
  BEGIN
    BLOCK \"040904b0\"
    BEGIN
      VALUE \"FileVersion\", \"${version}\"
      VALUE \"ProductVersion\", \"${version}\"
    END
  END
  BLOCK \"VarFileInfo\"
  BEGIN
    VALUE \"Translation\", 0x409, 1200
  END
END
")
    configure_file(${rc}.in ${rc} COPYONLY)
    target_sources(${target} PRIVATE ${rc})
    return()
  endif()
  set(src ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.c)
  file(WRITE ${src}.in
"/* Generated: product version block of ${target}. */
__attribute__((used, visibility(\"hidden\"), section(\".brondel_version\")))
const char brondel_product_version_block_${target}[] = \"BRONDEL_PRODUCT_VERSION=${version}\";
")
  configure_file(${src}.in ${src} COPYONLY)
  target_sources(${target} PRIVATE ${src})
endfunction()

# brondel_module_library(<target> SOURCES ...)
# A static library that goes into modules: position-independent, hidden visibility, so that nothing of it is
# exported from a module but what the code marks for export.
function(brondel_module_library target)
  cmake_parse_arguments(L "" "" "SOURCES" ${ARGN})
  add_library(${target} STATIC ${L_SOURCES})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON
    C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# brondel_plugin_module(<target> OUTPUT <file name> [DIRECTORY <folder>] [EXPORTS <file.def>] [SOURCES ...])
# A module loaded by the CAD host or by another module: hidden visibility, no lib prefix, exact file name,
# every symbol resolved at link time; placed in the deployment folder unless DIRECTORY says otherwise.
# EXPORTS names the module's export table on Windows (a .def file): there a DLL exports either what is marked or,
# when nothing is, everything, so the table is given whole. On Linux what the code marks with default
# visibility is exported.
function(brondel_plugin_module target)
  cmake_parse_arguments(M "" "OUTPUT;DIRECTORY;EXPORTS" "SOURCES" ${ARGN})
  if(NOT M_DIRECTORY)
    set(M_DIRECTORY ${BRONDEL_DEPLOY_DIR})
  endif()
  add_library(${target} MODULE ${M_SOURCES})
  get_filename_component(base ${M_OUTPUT} NAME_WLE)
  get_filename_component(ext ${M_OUTPUT} LAST_EXT)
  set_target_properties(${target} PROPERTIES
    PREFIX "" OUTPUT_NAME ${base} SUFFIX ${ext}
    C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${M_DIRECTORY})
  target_link_options(${target} PRIVATE -Wl,--no-undefined)
  if(BRONDEL_WINDOWS AND M_EXPORTS)
    target_sources(${target} PRIVATE ${M_EXPORTS})
  endif()
endfunction()
