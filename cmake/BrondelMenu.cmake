# The partial menu BrondelVexo.cuix in the host's own form: a zip package holding the menu group's XML
# (MenuGroup.cui) and the package's content types, made from src/modules/menu by CMake's own archiver.
include_guard(GLOBAL)

set(BRONDEL_MENU_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../src/modules/menu)

# brondel_menu_package(<target> <output file>): a target that makes the package at that path.
function(brondel_menu_package target output)
  set(staging ${CMAKE_CURRENT_BINARY_DIR}/${target}_contents)
  set(sources ${BRONDEL_MENU_SOURCE_DIR}/MenuGroup.cui ${BRONDEL_MENU_SOURCE_DIR}/content_types.xml)
  file(MAKE_DIRECTORY ${staging})
  get_filename_component(output_dir ${output} DIRECTORY)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${BRONDEL_MENU_SOURCE_DIR}/MenuGroup.cui ${staging}/MenuGroup.cui
    COMMAND ${CMAKE_COMMAND} -E copy ${BRONDEL_MENU_SOURCE_DIR}/content_types.xml "${staging}/[Content_Types].xml"
    # A fixed time in the entries: the same sources make the same package.
    COMMAND ${CMAKE_COMMAND} -E tar cf ${output} --format=zip "--mtime=2019-06-01 00:00:00 UTC" --
            "[Content_Types].xml" MenuGroup.cui
    WORKING_DIRECTORY ${staging}
    DEPENDS ${sources}
    COMMENT "Packing the partial menu ${output}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()
