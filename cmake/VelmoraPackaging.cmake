# Desktop integration and the Debian package (cpack -G DEB in build/).
include(GNUInstallDirs)

set(_desktop ${PROJECT_SOURCE_DIR}/resources/desktop)
install(FILES ${_desktop}/velmora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_desktop}/velmora-lrm.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${_desktop}/velmora.thumbnailer DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers)
install(FILES ${_desktop}/velmora.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${_desktop}/org.velmora.Velmora.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES examples/张明远.lrm examples/张明远.Pic DESTINATION ${CMAKE_INSTALL_DATADIR}/velmora/examples)

set(_completion ${PROJECT_SOURCE_DIR}/resources/completion)
install(FILES ${_completion}/velmora-cli.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME velmora-cli)
install(FILES ${_completion}/_velmora-cli DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)

# The package's changelog must describe the version being built.
set(_debian ${PROJECT_SOURCE_DIR}/resources/debian)
file(STRINGS ${_debian}/changelog _changelog_head LIMIT_COUNT 1)
if(NOT _changelog_head MATCHES "^velmora \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "resources/debian/changelog does not start with version ${PROJECT_VERSION}: ${_changelog_head}")
endif()

# Man pages and the changelog are compressed as Debian wants them: gzip -9
# without a name or time in the header, so that the package is reproducible.
set(_generated ${CMAKE_BINARY_DIR}/package)
find_program(GZIP gzip REQUIRED)
find_program(GO_MD2MAN go-md2man)
if(NOT GO_MD2MAN)
  message(WARNING "go-md2man is missing (scripts/install-deps.sh installs it): no man pages")
endif()
set(_package_files ${_generated}/changelog.gz)
add_custom_command(OUTPUT ${_generated}/changelog.gz
                   COMMAND ${GZIP} -9n -c ${_debian}/changelog > ${_generated}/changelog.gz
                   DEPENDS ${_debian}/changelog VERBATIM)
foreach(page velmora velmora-cli)
  if(GO_MD2MAN)
    set(_source ${PROJECT_SOURCE_DIR}/docs/man/${page}.1.md)
    add_custom_command(OUTPUT ${_generated}/${page}.1.gz
                       COMMAND ${GO_MD2MAN} -in ${_source} -out ${_generated}/${page}.1
                       COMMAND ${GZIP} -9n -f ${_generated}/${page}.1
                       DEPENDS ${_source} VERBATIM)
    list(APPEND _package_files ${_generated}/${page}.1.gz)
    install(FILES ${_generated}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()
# The icon at the fixed sizes that menus and docks ask for, drawn from the
# SVG, for desktops that do not scale SVG icons themselves.
find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
  message(WARNING "rsvg-convert is missing (scripts/install-deps.sh installs it): no PNG icons")
endif()
foreach(size 16 22 24 32 48 64 128 256)
  if(RSVG_CONVERT)
    set(_png ${_generated}/icons/${size}/velmora.png)
    add_custom_command(OUTPUT ${_png}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${_generated}/icons/${size}
                       COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${_png} ${_desktop}/velmora.svg
                       DEPENDS ${_desktop}/velmora.svg VERBATIM)
    list(APPEND _package_files ${_png})
    install(FILES ${_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endif()
endforeach()
add_custom_target(velmora_package_files ALL DEPENDS ${_package_files})
install(FILES ${_debian}/copyright ${_generated}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velmora)

set(VELMORA_MAINTAINER "Velmora developers <developers@velmora.org>"
    CACHE STRING "The package's maintainer, name and mail address")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "Velmora")
set(CPACK_PACKAGE_CONTACT "${VELMORA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the cadre appointment and removal approval form")
set(CPACK_PACKAGE_DESCRIPTION
    "Velmora fills in, checks, prints and exchanges the cadre appointment and
removal approval form (干部任免审批表), kept as LRM files with a photo beside
them. It reads and writes Word documents, prints the form on its official
layout or into PDF, checks the resume against the layout rules, and works on
whole folders of forms: rosters, Word documents and print-outs of many forms.
.
The package holds the desktop program velmora and the command-line tool
velmora-cli, which does the same work without a window.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY velmora)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
# The binaries are stripped and their debug symbols left out: CMake 3.25's
# -dbgsym package lists its files by their build paths in md5sums.
set(CPACK_STRIP_FILES ON)
# The libraries (Qt, ICU, libjpeg-turbo, PCRE2, zlib, pugixml) are found by
# dpkg-shlibdeps from the binaries. What Qt loads at run time is not linked
# and is named here: the SVG icon engine and image reader (every toolbar
# icon, the window icon), the TIFF reader (photos in Word documents), Qt's
# translations (its dialogs in Chinese) and a CJK font; the xcb and
# offscreen platforms and the JPEG, GIF and ICO readers come with
# libqt6gui6, the Wayland platform is recommended.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# bubblewrap: every LibreOffice conversion runs in its sandbox.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-arphic-uming | fonts-noto-cjk, libqt6svg6, qt6-image-formats-plugins, qt6-translations-l10n, bubblewrap")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libreoffice-writer-nogui | libreoffice-writer, qt6-wayland")
include(CPack)
