# Packages made with `cpack` from what `cmake --install` puts under the
# prefix. Settings that every package shares come first; each generator then
# has a section of its own.
#   Linux:   cpack -G DEB    the Debian package
#            cpack -G RPM    the RPM package of the portable build
#   Windows: cpack -G NSIS   linfunc-VERSION-setup.exe, the installer

set(CPACK_PACKAGE_NAME linfunc)
set(CPACK_PACKAGE_VENDOR "linfunc")
set(CPACK_PACKAGE_CONTACT "Разработчики linfunc <linfunc@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "учебная программа: исследование линейной функции")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
# The long description, shared by the Debian and the RPM package.
set(LINFUNC_PACKAGE_DESCRIPTION [=[
Программа для школьников, которые изучают, как коэффициенты меняют график
линейной функции. В меню пять видов функции: y = kx, y = x + b, y = kx + b,
y = |kx| + b и y = |kx + c| + b. Ученик вводит коэффициенты и нажимает
«Построить график». Каждый новый график рисуется случайным цветом поверх
прежних, а легенда тем же цветом показывает его коэффициенты, поэтому
графики одного вида легко сравнить.]=])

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
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${LINFUNC_PACKAGE_DESCRIPTION}")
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

# ---- RPM package: cpack -G RPM ---------------------------------------------
# linfunc-VERSION-RELEASE.x86_64.rpm, installed into /usr like the Debian
# package. scripts/portable makes it from the portable build, whose program
# carries its own Qt; a host build makes one too, for trying it out.
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_RELEASE ${CPACK_DEBIAN_PACKAGE_RELEASE})
# The portable program carries Qt and, built in, the Liberation faces.
if(LINFUNC_PORTABLE)
    set(CPACK_RPM_PACKAGE_LICENSE "GPL-3.0-or-later AND OFL-1.1 AND (LGPL-3.0-only OR GPL-2.0-only OR GPL-3.0-only)")
else()
    set(CPACK_RPM_PACKAGE_LICENSE GPL-3.0-or-later)
endif()
set(CPACK_RPM_PACKAGE_GROUP "Образование")
# RPM summaries start with a capital letter, Debian synopses do not.
set(CPACK_RPM_PACKAGE_SUMMARY "Учебная программа: исследование линейной функции")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${LINFUNC_PACKAGE_DESCRIPTION}")
# rpmbuild names the libraries the binary links to.
set(CPACK_RPM_PACKAGE_AUTOREQ yes)
# Fixed at /usr: the desktop entry, the icons and the manual pages are found
# only there. (Only the RPM generator reads this setting.)
set(CPACK_PACKAGE_RELOCATABLE OFF)
# cpack writes no Packager tag; rpmbuild takes it from the %packager macro.
# No /usr/lib/.build-id links: the binary is stripped and has no debuginfo
# package to point to. rpmbuild opens a package database, which Debian's rpm
# keeps in ~/.rpmdb; the one in cpack's own folder leaves the home alone.
# The package's build time is SOURCE_DATE_EPOCH, and it names no build
# machine: the same bytes from any clone and machine.
set(CPACK_RPM_SPEC_MORE_DEFINE "%define packager ${CPACK_PACKAGE_CONTACT}\n%define _build_id_links none\n%define _dbpath %_topdir/rpmdb\n%define use_source_date_epoch_as_buildtime 1\n%define _buildhost linfunc")
# So are its files' times: rpmbuild's clamp would only bring newer ones
# down to it, and the installed files keep the dates they had in the clone.
# rpmbuild's own steps after the install stay as they are.
set(CPACK_RPM_SPEC_INSTALL_POST "%{?__debug_package:%{__debug_install_post}}\\\n%{__arch_install_post}\\\n%{__os_install_post}\\\ntest -z $SOURCE_DATE_EPOCH || find $RPM_BUILD_ROOT -exec touch -h -d @$SOURCE_DATE_EPOCH '{}' +")
# The folders that the base system and the hicolor icon theme own, at every
# size the theme has; the package owns only its own folder under doc.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
    /usr/share/applications /usr/share/metainfo /usr/share/licenses
    /usr/share/man /usr/share/man/man1 /usr/share/man/ru /usr/share/man/ru/man1
    /usr/share/icons /usr/share/icons/hicolor)
foreach(size 16x16 22x22 24x24 32x32 48x48 64x64 96x96 128x128 192x192 256x256 512x512 scalable)
    list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
         /usr/share/icons/hicolor/${size} /usr/share/icons/hicolor/${size}/apps)
endforeach()
# %changelog is made from the Debian changelog, so the two cannot disagree.
# The text is taken line by line with string(FIND), not as a CMake list, so
# that semicolons and brackets in it stay as they are; % is doubled, or
# rpmbuild would read it as a macro.
set(linfunc_changelog ${PROJECT_SOURCE_DIR}/data/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${linfunc_changelog})
file(READ ${linfunc_changelog} linfunc_rest)
string(REPLACE "%" "%%" linfunc_rest "${linfunc_rest}")
set(linfunc_rpm_changelog "")
while(NOT linfunc_rest STREQUAL "")
    string(FIND "${linfunc_rest}" "\n" linfunc_end)
    if(linfunc_end EQUAL -1)
        set(line "${linfunc_rest}")
        set(linfunc_rest "")
    else()
        string(SUBSTRING "${linfunc_rest}" 0 ${linfunc_end} line)
        math(EXPR linfunc_end "${linfunc_end} + 1")
        string(SUBSTRING "${linfunc_rest}" ${linfunc_end} -1 linfunc_rest)
    endif()
    if(line MATCHES "^linfunc \\(([^)]+)\\)")
        set(linfunc_entry_version "${CMAKE_MATCH_1}")
        set(linfunc_entry_text "")
    elseif(line MATCHES "^  \\* (.*)$")
        string(APPEND linfunc_entry_text "- ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^    (.*)$")
        string(APPEND linfunc_entry_text "  ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^ -- (.*>)  (.*)$")
        set(linfunc_entry_author "${CMAKE_MATCH_1}")
        execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C date -u -d "${CMAKE_MATCH_2}" "+%a %b %d %Y"
            OUTPUT_VARIABLE linfunc_entry_date OUTPUT_STRIP_TRAILING_WHITESPACE
            COMMAND_ERROR_IS_FATAL ANY)
        string(APPEND linfunc_rpm_changelog
               "* ${linfunc_entry_date} ${linfunc_entry_author} - ${linfunc_entry_version}\n"
               "${linfunc_entry_text}\n")
    endif()
endwhile()
if(linfunc_rpm_changelog STREQUAL "")
    message(FATAL_ERROR "data/debian/changelog: no entry for the RPM %changelog")
endif()
string(STRIP "${linfunc_rpm_changelog}" linfunc_rpm_changelog)
file(WRITE ${CMAKE_BINARY_DIR}/rpm-changelog "${linfunc_rpm_changelog}\n")
set(CPACK_RPM_CHANGELOG_FILE ${CMAKE_BINARY_DIR}/rpm-changelog)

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
set(CPACK_NSIS_MUI_WELCOMEFINISHPAGE_BITMAP ${LINFUNC_INSTALLER_WELCOME_BMP})
set(CPACK_NSIS_MUI_HEADERIMAGE ${LINFUNC_INSTALLER_HEADER_BMP})
# The wizard's own texts put the name straight after a noun ("мастер
# установки Исследование…"); Russian wants it in quotes after «программы».
# The titles take three lines in the pages' 12-point bold face; the name
# alone fills most of one.
set(linfunc_quoted "«${LINFUNC_TITLE}»")
set(CPACK_NSIS_WELCOME_TITLE "Установка программы ${linfunc_quoted}")
set(CPACK_NSIS_WELCOME_TITLE_3LINES ON)
set(CPACK_NSIS_FINISH_TITLE "Установка программы ${linfunc_quoted} завершена")
set(CPACK_NSIS_FINISH_TITLE_3LINES ON)
# Checked: a teacher who has just installed the program wants to see it.
set(CPACK_NSIS_MUI_FINISHPAGE_RUN linfunc.exe)
# The pages' stock texts show the name where Russian wants the genitive
# ("Перед установкой …", "копирование файлов …", "Удаление …"). Those
# texts show the name's second form, which is meant to differ from the first
# only by doubled ampersands; here it is the genitive, «программы «…»». The
# few texts that want the name in another case are written out. The
# uninstaller's confirm page would title itself with the whole genitive,
# which its one-line title cannot hold; the language files give their
# strings through LANGFILE_SETSTRING, which here takes a LINFUNC_-prefixed
# define first, for every language alike.
# The footer names the version rather than the tool that made the
# installer (written here: CPACK_NSIS_BRANDING_TEXT always asks for a
# trimming that Debian's makensis refuses). cpack writes these lines into its
# configuration file as they are and reads them back, so quotes and
# backslashes are escaped once more for that.
string(APPEND CPACK_NSIS_DEFINES "
  Caption \\\"Установка программы ${linfunc_quoted}\\\"
  UninstallCaption \\\"Удаление программы ${linfunc_quoted}\\\"
  !define MUI_WELCOMEPAGE_TEXT \\\"Мастер установит программу ${linfunc_quoted} на этот компьютер.\\\\r\\\\n\\\\r\\\\nНажмите кнопку «Далее», чтобы продолжить.\\\"
  !define MUI_FINISHPAGE_TEXT \\\"Программу можно запустить из меню «Пуск» или ярлыком на рабочем столе.\\\\r\\\\n\\\\r\\\\nНажмите кнопку «Готово», чтобы закрыть мастер.\\\"
  !define MUI_FINISHPAGE_RUN_TEXT \\\"Запустить ${linfunc_quoted}\\\"
  BrandingText \\\"Версия ${PROJECT_VERSION}\\\"
  Name \\\"${LINFUNC_TITLE}\\\" \\\"программы ${linfunc_quoted}\\\"
  !define MUI_LICENSEPAGE_TEXT_TOP \\\"Листать текст можно клавишами Page Up и Page Down.\\\"
  !define MUI_LICENSEPAGE_TEXT_BOTTOM \\\"Если вы принимаете условия соглашения, нажмите кнопку «Принимаю»: без этого программа не будет установлена.\\\"
  !define MUI_DIRECTORYPAGE_TEXT_TOP \\\"Программа ${linfunc_quoted} будет установлена в указанную папку. Чтобы выбрать другую, нажмите кнопку «Обзор». Нажмите кнопку «Далее», чтобы продолжить.\\\"
  !define MUI_UNCONFIRMPAGE_TEXT_TOP \\\"Программа ${linfunc_quoted} будет удалена с этого компьютера. Нажмите кнопку «Удалить», чтобы удалить её.\\\"
  !define MUI_ABORTWARNING_TEXT \\\"Прервать установку программы ${linfunc_quoted}?\\\"
  !macroundef LANGFILE_SETSTRING
  !macro LANGFILE_SETSTRING NAME VALUE
    !ifdef LINFUNC_\\\${NAME}
      !define /ifndef \\\"\\\${NAME}\\\" \\\"\\\${LINFUNC_\\\${NAME}}\\\"
    !else
      !define /ifndef \\\"\\\${NAME}\\\" \\\"\\\${VALUE}\\\"
    !endif
  !macroend
  !define LINFUNC_MUI_UNTEXT_CONFIRM_TITLE \\\"Удаление программы\\\"
  !define LINFUNC_MUI_UNTEXT_CONFIRM_SUBTITLE \\\"Подтвердите удаление программы ${linfunc_quoted}.\\\"
  !define LINFUNC_MUI_TEXT_STARTMENU_TITLE \\\"Папка в меню «Пуск»\\\"
  !define LINFUNC_MUI_TEXT_STARTMENU_SUBTITLE \\\"Выберите папку в меню «Пуск» для ярлыка программы.\\\"
  !define LINFUNC_MUI_INNERTEXT_STARTMENU_TOP \\\"Выберите папку в меню «Пуск», куда будет помещён ярлык программы. Можно также ввести другое имя папки.\\\"")
# The installer's own version sheet in the file's properties, as the
# program has. The files inside keep no build-time dates: an installer made
# again from the same commit is the same file.
string(APPEND CPACK_NSIS_DEFINES "
  SetDateSave off
  VIProductVersion ${PROJECT_VERSION}.0
  VIFileVersion ${PROJECT_VERSION}.0
  VIAddVersionKey /LANG=1049 ProductName \\\"${LINFUNC_TITLE}\\\"
  VIAddVersionKey /LANG=1049 ProductVersion ${PROJECT_VERSION}
  VIAddVersionKey /LANG=1049 FileVersion ${PROJECT_VERSION}
  VIAddVersionKey /LANG=1049 FileDescription \\\"Установка программы ${linfunc_quoted}\\\"
  VIAddVersionKey /LANG=1049 CompanyName \\\"Разработчики linfunc\\\"
  VIAddVersionKey /LANG=1049 LegalCopyright GPL-3.0-or-later")
set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\\\linfunc.exe")
set(CPACK_NSIS_UNINSTALL_NAME Uninstall)
# The Start-menu entry; the desktop shortcut is made here too, rather than
# through the installer's options page, so a silent install (/S) has it.
set(CPACK_PACKAGE_EXECUTABLES linfunc "${LINFUNC_TITLE}")
# The Start-menu folder holds the program alone: the uninstaller the
# installer's template puts beside it is in Settings' list of apps, where
# Windows removes programs, and a pupil would click it in the menu.
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS
    "CreateShortCut '$DESKTOP\\\\${LINFUNC_TITLE}.lnk' '$INSTDIR\\\\bin\\\\linfunc.exe'
  Delete '$SMPROGRAMS\\\\$STARTMENU_FOLDER\\\\Uninstall.lnk'")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "Delete '$DESKTOP\\\\${LINFUNC_TITLE}.lnk'")

if(WIN32)
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
elseif(LINFUNC_PORTABLE)
    # Debian's package points at /usr/share/common-licenses; other systems
    # get the text itself.
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

include(CPack)
