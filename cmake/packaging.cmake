# Installation (program, companion tool, manual, sample catalogs, the register's server schema,
# desktop entry, icon), the copy
# of the manual beside the built program, and the Debian package made by CPack.
include(GNUInstallDirs)

set(OSTREVIA_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/ostrevia-quendar)
set(OSTREVIA_CATALOG_DIR ${OSTREVIA_SHARE_DIR}/catalogs)

# The manual beside the built program, where "Ayuda" finds it when run from the build tree.
file(GLOB_RECURSE ostrevia_manual_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/manual/*)
set(ostrevia_manual_stamp ${CMAKE_BINARY_DIR}/src/app/manual.stamp)
add_custom_command(
  OUTPUT ${ostrevia_manual_stamp}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/src/app/manual
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/docs/manual
          ${CMAKE_BINARY_DIR}/src/app/manual
  COMMAND ${CMAKE_COMMAND} -E touch ${ostrevia_manual_stamp}
  DEPENDS ${ostrevia_manual_files}
  COMMENT "Copying the manual beside the program")
add_custom_target(ostrevia-manual ALL DEPENDS ${ostrevia_manual_stamp})
if(TARGET ostrevia-quendar)
  add_dependencies(ostrevia-quendar ostrevia-manual)
endif()

# Program and companion tool.
foreach(program ostrevia-quendar ostrevia-xls)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
if(TARGET ostrevia-xls-pdf)
  install(TARGETS ostrevia-xls-pdf RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/ostrevia-quendar)
endif()

# The manual the "Ayuda" menu opens, and the sample catalogs the menu entry starts in.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/manual/ DESTINATION ${OSTREVIA_SHARE_DIR}/manual)
install(FILES ${CMAKE_SOURCE_DIR}/data/TiposDocs.txt ${CMAKE_SOURCE_DIR}/data/TiposOrgs.txt
        DESTINATION ${OSTREVIA_CATALOG_DIR})

# The register's schema for a PostgreSQL server, for an administrator who makes it by hand
# because the clerks' role may not create tables (the program names the file then).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/src/register/schema/postgresql/ DESTINATION ${OSTREVIA_SHARE_DIR}/postgresql
        FILES_MATCHING PATTERN "*.sql")

# The desktop entry names the installed paths, so it is written at install time for the prefix
# in use (cmake --install --prefix, or the package's /usr).
install(CODE "
  set(OSTREVIA_DESKTOP_TEMPLATE \"${CMAKE_SOURCE_DIR}/packaging/ostrevia-quendar.desktop.in\")
  set(OSTREVIA_WORK_DIR \"${CMAKE_BINARY_DIR}/packaging\")
  set(OSTREVIA_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(OSTREVIA_CATALOGDIR \"${OSTREVIA_CATALOG_DIR}\")
  set(OSTREVIA_APPLICATIONSDIR \"${CMAKE_INSTALL_DATADIR}/applications\")
  include(\"${CMAKE_SOURCE_DIR}/packaging/install-desktop-entry.cmake\")")
install(FILES ${CMAKE_SOURCE_DIR}/packaging/ostrevia-quendar.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 48 128)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/${size}/ostrevia-quendar.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Debian package. CPack packages what is built: it does not build every target (the tests
# included) before installing, so build the program first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ostrevia-quendar)
set(CPACK_PACKAGE_VENDOR "Ostrevia Quendar")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Ostrevia Quendar <ostrevia-quendar@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Solicitudes de legalización de documentos / document legalisation requests")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_SOURCE_DIR}/packaging/description.txt)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Ostrevia Quendar <ostrevia-quendar@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION office)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its database drivers as plug-ins, which dpkg-shlibdeps does not see: the register's
# SQLite file and its PostgreSQL server.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, libqt6keychain1")
# "Ayuda" opens the manual through the desktop's opener; the printed form's Arial is drawn
# with the metric-compatible Liberation Sans.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-liberation2")
include(CPack)
