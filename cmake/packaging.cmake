# Packages, both made by CPack from what `cmake --install` puts in place:
#   Linux:   cpack -G DEB    a Debian package for /usr
#   Windows: cpack -G NSIS   linfunc-VERSION-setup.exe, the installer
set(CPACK_PACKAGE_NAME linfunc)
set(CPACK_PACKAGE_VENDOR "linfunc")
set(CPACK_PACKAGE_CONTACT "Разработчики linfunc")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Исследование линейной функции: учебная программа")
set(CPACK_PACKAGE_DESCRIPTION
    "Пять видов линейной функции: ученик вводит коэффициенты и сравнивает графики по цвету.")
set(CPACK_STRIP_FILES ON)

# ---- Debian -------------------------------------------------------------------
if(NOT WIN32)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Debian 12 ships the xcb platform plugin inside libqt6gui6. The window fonts
# are substituted by Liberation or DejaVu, whichever is there.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6, libstdc++6, libgcc-s1, libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), fonts-liberation2 | fonts-dejavu-core")

# ---- Windows ------------------------------------------------------------------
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
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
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
