# Packages made with `cpack` from what `cmake --install` puts under the
# prefix. Settings that every package shares come first; each generator then
# has a section of its own.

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

set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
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

include(CPack)
