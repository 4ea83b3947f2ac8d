# Packages made with `cpack` from what `cmake --install` puts under the
# prefix. Settings that every package shares come first; each generator then
# has a section of its own.
#   Linux:   cpack -G DEB    the Debian package
#   Windows: cpack -G NSIS   linfunc-VERSION-setup.exe, the installer

set(CPACK_PACKAGE_NAME linfunc)
set(CPACK_PACKAGE_VENDOR "linfunc")
set(CPACK_PACKAGE_CONTACT "Разработчики linfunc <linfunc@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "учебная программа: исследование линейной функции")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

# ---- Debian package: cpack -G DEB --------------------------------------------
# The Debian revision comes from the top entry of the package's changelog, so
# a new upstream version cannot ship with a stale changelog.
file(STRINGS ${PROJECT_SOURCE_DIR}/data/debian/changelog linfunc_changelog_top
     LIMIT_COUNT 1 REGEX "^linfunc \\(")
if(NOT linfunc_changelog_top MATCHES "^linfunc \\(([^-)]+)-([^)]+)\\)")
    message(FATAL_ERROR "data/debian/changelog: no 'linfunc (VERSION-REVISION)' entry on top")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "data/debian/changelog starts with ${CMAKE_MATCH_1}, the project is "
                        "${PROJECT_VERSION}: add a changelog entry for the new version")
endif()
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CMAKE_MATCH_2})

if(NOT WIN32)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[
Программа для школьников, которые изучают, как коэффициенты меняют график
линейной функции. В меню пять видов функции: y = kx, y = x + b, y = kx + b,
y = |kx| + b и y = |kx + c| + b. Ученик вводит коэффициенты и нажимает
«Построить график». Каждый новый график рисуется случайным цветом поверх
прежних, а легенда тем же цветом показывает его коэффициенты, поэтому
графики одного вида легко сравнить.]=])
# dpkg-shlibdeps works out the libraries from the binary. It cannot see what
# the program only looks up at run time: the Cyrillic fonts that stand in for
# the window fonts, and Qt's Russian translations of its own dialogs and
# shortcuts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2 | fonts-dejavu-core, qt6-translations-l10n")
# Debian 12 ships only the xcb platform plugin with libqt6gui6; running as a
# native Wayland client needs the plugin from qt6-wayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# ---- Windows installer: cpack -G NSIS ---------------------------------------
set(LINFUNC_TITLE "Исследование линейной функции")
set(CPACK_PACKAGE_FILE_NAME linfunc-${PROJECT_VERSION}-setup)
set(CPACK_PACKAGE_INSTALL_DIRECTORY linfunc)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY linfunc)
set(CPACK_NSIS_PACKAGE_NAME "${LINFUNC_TITLE}")
set(CPACK_NSIS_DISPLAY_NAME "${LINFUNC_TITLE}")
# A 64-bit program: Program Files, not Program Files (x86), and the 64-bit
# installer stub, which also runs under 64-bit-only wine.
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DEFINES "Unicode true\n  Target amd64-unicode")
set(CPACK_NSIS_MUI_ICON ${LINFUNC_ICO})
set(CPACK_NSIS_MUI_UNIICON ${LINFUNC_ICO})
set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\\\linfunc.exe")
set(CPACK_NSIS_UNINSTALL_NAME Uninstall)
# The Start-menu entry; the desktop shortcut is made here too, rather than
# through the installer's options page, so a silent install (/S) has it.
set(CPACK_PACKAGE_EXECUTABLES linfunc "${LINFUNC_TITLE}")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS
    "CreateShortCut '$DESKTOP\\\\${LINFUNC_TITLE}.lnk' '$INSTDIR\\\\bin\\\\linfunc.exe'")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "Delete '$DESKTOP\\\\${LINFUNC_TITLE}.lnk'")

if(WIN32)
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
endif()

include(CPack)
