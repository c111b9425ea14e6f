# What `cmake --install` puts beside the two programs, and the Debian package
# that `cmake --build build --target package` makes of it (CPack):
#
#   /usr/bin/smelter, /usr/bin/smelter-fmt
#   /usr/share/man/man1/smelter.1.gz, smelter-fmt.1.gz
#   /usr/share/bash-completion/completions/smelter, smelter-fmt (a link)
#   /usr/share/doc/smelter/copyright, changelog.gz
#
# The compressed files are made at build time (gzip -9n: no name, no time
# stamp, so the same sources give the same bytes).
include(GNUInstallDirs)
set(SMELTER_MAINTAINER "smelter maintainers <maintainers@qor.example>")
find_program(GZIP_COMMAND gzip REQUIRED)
set(PACKAGE_FILES_DIR ${CMAKE_BINARY_DIR}/package-files)

set(MAN_PAGES smelter.1 smelter-fmt.1)
set(COMPRESSED_FILES)
foreach(page ${MAN_PAGES})
  add_custom_command(
    OUTPUT ${PACKAGE_FILES_DIR}/${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PACKAGE_FILES_DIR}
    COMMAND ${GZIP_COMMAND} -9n -c ${CMAKE_SOURCE_DIR}/man/${page} > ${PACKAGE_FILES_DIR}/${page}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/man/${page}
    VERBATIM)
  list(APPEND COMPRESSED_FILES ${PACKAGE_FILES_DIR}/${page}.gz)
  install(FILES ${PACKAGE_FILES_DIR}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The package's changelog is CHANGELOG.md in Debian's changelog format.
add_custom_command(
  OUTPUT ${PACKAGE_FILES_DIR}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_SOURCE_DIR}/CHANGELOG.md -DOUTPUT=${PACKAGE_FILES_DIR}/changelog
    -DPACKAGE=smelter -DVERSION=${PROJECT_VERSION} -DMAINTAINER=${SMELTER_MAINTAINER}
    -P ${CMAKE_SOURCE_DIR}/cmake/debian_changelog.cmake
  COMMAND ${GZIP_COMMAND} -9nf ${PACKAGE_FILES_DIR}/changelog
  DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${CMAKE_SOURCE_DIR}/cmake/debian_changelog.cmake
  VERBATIM)
list(APPEND COMPRESSED_FILES ${PACKAGE_FILES_DIR}/changelog.gz)
add_custom_target(smelter_package_files ALL DEPENDS ${COMPRESSED_FILES})

install(FILES ${PACKAGE_FILES_DIR}/changelog.gz ${CMAKE_SOURCE_DIR}/packaging/copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/smelter)

# bash-completion loads a command's completion from a file named after it:
# one file serves both programs.
install(FILES ${CMAKE_SOURCE_DIR}/completion/smelter
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(CODE "file(CREATE_LINK smelter
  \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/bash-completion/completions/smelter-fmt SYMBOLIC)")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME smelter)
set(CPACK_PACKAGE_VENDOR "The smelter authors")
set(CPACK_PACKAGE_CONTACT "${SMELTER_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Go client package generator for cloud-service models")
# The summary is the description's first line; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "smelter reads machine-readable service models (an API definition per
service and version, with optional documentation, pagination and waiter
files) and writes one Go client package per service, laid out as gofmt
lays out Go source. It does not need Go to run.
.
smelter-fmt, its built-in Go formatter, ships as a command of its own.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies come from the shared libraries the programs link
# (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
configure_file(${CMAKE_SOURCE_DIR}/cmake/package_time.cmake ${CMAKE_BINARY_DIR}/package_time.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/package_time.cmake)
set(CPACK_OUTPUT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackConfig.cmake)
set(CPACK_SOURCE_OUTPUT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackSourceConfig.cmake)
include(CPack)
