# The fuzz build (-DBRONDEL_FUZZ=ON, in a build folder of its own, with clang): every library of the tree is
# built with libFuzzer's coverage instrumentation, AddressSanitizer and UndefinedBehaviorSanitizer; the
# targets in fuzz/ link libFuzzer's driver.
include_guard(GLOBAL)

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR NOT CMAKE_C_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "BRONDEL_FUZZ needs clang (libFuzzer): configure with "
                      "-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
endif()
if(BRONDEL_SANITIZE)
  message(FATAL_ERROR "BRONDEL_FUZZ already builds with the sanitizers: leave BRONDEL_SANITIZE off")
endif()

add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                    -fno-sanitize-recover=undefined)
add_link_options(-fsanitize=address,undefined)

# clang links the sanitizers' runtime into programs only: a shared library or module finds it in the program
# at load time, so its sanitizer symbols are undefined when it is linked. Our shared libraries and modules are
# linked with -Wl,--no-undefined; in this build they are allowed those. Called once the tree is read.
function(brondel_fuzz_allow_runtime_symbols directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
      set_property(TARGET ${target} APPEND PROPERTY LINK_OPTIONS -Wl,-z,undefs)
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    brondel_fuzz_allow_runtime_symbols(${subdirectory})
  endforeach()
endfunction()
