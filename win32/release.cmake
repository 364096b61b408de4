# The release zip: both programs, the page, the WordPress plugin and a
# read-me, in
# Lumora-<version>-win32.zip.
install(TARGETS Lumora lumora-tags RUNTIME DESTINATION .)
# The page, built first by the web preset.
set(LUMORA_WEB_PAGE ${PROJECT_SOURCE_DIR}/build/web/lumora.html CACHE FILEPATH
    "lumora.html for the release zip")
# The WordPress plugin, built beside it.
set(LUMORA_WORDPRESS_PLUGIN ${PROJECT_SOURCE_DIR}/build/web/lumora-tags.zip CACHE FILEPATH
    "lumora-tags.zip (the WordPress plugin) for the release zip")
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt.in ${CMAKE_BINARY_DIR}/README.txt @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/README.txt ${LUMORA_WEB_PAGE} ${LUMORA_WORDPRESS_PLUGIN}
        DESTINATION .)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Lumora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME Lumora-${PROJECT_VERSION}-win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
