# The built-in item catalogue data/items.json: checked at build time, then embedded as bytes into
# the itemart library (src/itemart/catalog_data.cpp pulls the file in with .incbin). Included by
# both the MinGW build and the host sanitizer build, so both embed the very same file.
get_filename_component(ORVISK_ITEMS_JSON ${CMAKE_CURRENT_LIST_DIR}/../data/items.json ABSOLUTE)
set(ORVISK_CATALOG_CHECK ${CMAKE_CURRENT_LIST_DIR}/check_catalog.cmake)

function(orvisk_embed_catalog target source)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/items.json.checked)
  # A damaged or empty catalogue stops the build here instead of surprising the user at run time.
  add_custom_command(OUTPUT ${stamp}
                     COMMAND ${CMAKE_COMMAND} -DDOC=${ORVISK_ITEMS_JSON} -DSTAMP=${stamp} -P ${ORVISK_CATALOG_CHECK}
                     DEPENDS ${ORVISK_ITEMS_JSON} ${ORVISK_CATALOG_CHECK}
                     COMMENT "Checking data/items.json"
                     VERBATIM)
  add_custom_target(${target}_catalog_check DEPENDS ${stamp})
  add_dependencies(${target} ${target}_catalog_check)
  # .incbin is invisible to the compiler's dependency scan: rebuild the object when the file changes.
  set_source_files_properties(${source} PROPERTIES
                              OBJECT_DEPENDS "${ORVISK_ITEMS_JSON};${stamp}"
                              COMPILE_DEFINITIONS "ORVISK_ITEMS_JSON=\"${ORVISK_ITEMS_JSON}\"")
endfunction()
