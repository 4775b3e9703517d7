# Installs like a desktop game: the binary in bin/, a desktop entry, the icon in the hicolor
# theme and the AppStream metainfo. `cpack -G DEB` packs the same tree as a Debian package whose
# dependencies are the shared libraries the binary links (found by dpkg-shlibdeps) and the font
# package it loads at run time.
include(GNUInstallDirs)
set(LIFTOFF_APP_ID io.liftoff.liftoff)

install(TARGETS liftoff RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/${LIFTOFF_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${PROJECT_SOURCE_DIR}/data/${LIFTOFF_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/${LIFTOFF_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${LIFTOFF_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${LIFTOFF_ICON_SIZES})
  install(FILES ${LIFTOFF_ICON_DIR}/${size}x${size}/liftoff.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${LIFTOFF_APP_ID}.png)
endforeach()

set(CPACK_PACKAGE_NAME liftoff)
set(CPACK_PACKAGE_VENDOR "the liftoff developers")
set(CPACK_PACKAGE_CONTACT "the liftoff developers <liftoff@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ride to the ramp, jump, fly and land among the targets")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME liftoff_${PROJECT_VERSION}_amd64)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
