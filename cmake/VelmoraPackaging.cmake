# Desktop integration and the Debian package (cpack -G DEB in build/).
include(GNUInstallDirs)

install(FILES resources/desktop/velmora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES resources/desktop/velmora-lrm.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES resources/desktop/velmora.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES examples/张明远.lrm examples/张明远.Pic DESTINATION ${CMAKE_INSTALL_DATADIR}/velmora/examples)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "Velmora")
set(CPACK_PACKAGE_CONTACT "Velmora team <team@velmora.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor for the cadre appointment and removal approval form")
set(CPACK_PACKAGE_INSTALL_DIRECTORY velmora)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
# The libraries (Qt, ICU, libjpeg-turbo, PCRE2, zlib, pugixml) are found by
# dpkg-shlibdeps from the binaries; the font, the platform plugin and Qt's
# translations (its dialogs in Chinese) are not linked and are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# bubblewrap: every LibreOffice conversion runs in its sandbox.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-arphic-uming | fonts-noto-cjk, qt6-qpa-plugins, qt6-translations-l10n, bubblewrap")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libreoffice-writer-nogui | libreoffice-writer")
include(CPack)
