# The Debian package of lumora-tags: `cmake --build --preset linux-release
# --target package` writes lumora-tags_<version>_amd64.deb.
set(LUMORA_DEB_DIR ${CMAKE_CURRENT_LIST_DIR})

# The manual page is the program's own --help and --version, made by
# help2man; Debian keeps it and the changelog compressed, reproducibly.
find_program(HELP2MAN help2man REQUIRED)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/lumora-tags.1.gz
  COMMAND ${HELP2MAN} --no-info --section=1 --source=Lumora
          "--name=write the tag text of a post title from Lumora's keyword templates"
          --include=${LUMORA_DEB_DIR}/see-also.h2m
          --output=${CMAKE_BINARY_DIR}/lumora-tags.1 $<TARGET_FILE:lumora-tags>
  # The usage text's "Exit status:" is a section of a manual page.
  COMMAND sed -i "s/^\\.SS \"Exit status:\"$/.SH \"EXIT STATUS\"/" ${CMAKE_BINARY_DIR}/lumora-tags.1
  COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/lumora-tags.1
  DEPENDS lumora-tags ${LUMORA_DEB_DIR}/see-also.h2m
  VERBATIM)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND gzip -9nc ${LUMORA_DEB_DIR}/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${LUMORA_DEB_DIR}/changelog)
add_custom_target(lumora_deb_files ALL
  DEPENDS ${CMAKE_BINARY_DIR}/lumora-tags.1.gz ${CMAKE_BINARY_DIR}/changelog.gz)

install(TARGETS lumora-tags RUNTIME DESTINATION bin)
install(FILES ${CMAKE_BINARY_DIR}/lumora-tags.1.gz DESTINATION share/man/man1)
install(FILES ${LUMORA_DEB_DIR}/lumora-tags.bash DESTINATION share/bash-completion/completions
        RENAME lumora-tags)
install(FILES ${LUMORA_DEB_DIR}/copyright ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION share/doc/lumora-tags)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_NAME lumora-tags)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Lumora Team <lumora@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tag text for Persian posts from built-in keyword templates")
set(CPACK_PACKAGE_DESCRIPTION "lumora-tags writes the tag (search keyword) text for a post on a
Persian download site or blog: for every chosen subject category it expands
the category's built-in keyword template into tags made of a keyword, the
title and the separator. It is the command-line form of the Lumora window,
with the same checks and messages, for scripts and bulk posting.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)

# Hardened as Debian builds its own programs.
target_link_options(lumora-tags PRIVATE -Wl,-z,relro,-z,now)
