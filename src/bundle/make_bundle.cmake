# Makes the bundle from the deployment folder (cmake -P): BUNDLE_DIR/BrondelVexor.bundle with PackageContents.xml
# and Contents/, its zip beside it, and not_built.txt naming each deployment file this build does not make yet.
# -D DEPLOY_DIR, BUNDLE_DIR, PACKAGE_CONTENTS (the configured file), FILES (the deployment files' names).
set(bundle ${BUNDLE_DIR}/BrondelVexor.bundle)
set(zip ${BUNDLE_DIR}/BrondelVexor.bundle.zip)
file(REMOVE_RECURSE ${bundle} ${zip})
file(MAKE_DIRECTORY ${bundle}/Contents)
file(COPY_FILE ${PACKAGE_CONTENTS} ${bundle}/PackageContents.xml)
set(missing "")
foreach(name ${FILES})
  if(EXISTS ${DEPLOY_DIR}/${name})
    file(COPY_FILE ${DEPLOY_DIR}/${name} ${bundle}/Contents/${name})
  else()
    string(APPEND missing "${name}\n")
  endif()
endforeach()
file(WRITE ${BUNDLE_DIR}/not_built.txt "${missing}")
if(missing)
  string(REPLACE "\n" " " names "${missing}")
  message(STATUS "Bundle without the files not built for Windows yet: ${names}(listed in ${BUNDLE_DIR}/not_built.txt)")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip "--mtime=2019-06-01 00:00:00 UTC" BrondelVexor.bundle
  WORKING_DIRECTORY ${BUNDLE_DIR} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Cannot make ${zip}")
endif()
