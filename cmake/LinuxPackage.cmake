# The installed desktop program: `cmake --install` puts the program, its menu entry, its icon in the
# hicolor theme and its manual page under the prefix; `cpack -G DEB` (run in the build folder) makes
# a Debian package of the same files. Included only where the desktop program is built.
include(GNUInstallDirs)

# The icon theme files are drawn by the build from the strokes the tray icon uses.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
add_executable(quillmere-icon-files
  ${PROJECT_SOURCE_DIR}/src/shell/linux/install/icon_files_main.cpp
  ${PROJECT_SOURCE_DIR}/src/shell/linux/app_icon_paint.cpp)
target_include_directories(quillmere-icon-files PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(quillmere-icon-files PRIVATE PkgConfig::CAIRO)
set(QUILL_ICON_DIR ${CMAKE_BINARY_DIR}/installed-icons)
set(QUILL_ICON_STAMP ${QUILL_ICON_DIR}/hicolor/scalable/apps/quillmere.svg)
add_custom_command(OUTPUT ${QUILL_ICON_STAMP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${QUILL_ICON_DIR}
  COMMAND quillmere-icon-files ${QUILL_ICON_DIR}
  DEPENDS quillmere-icon-files
  COMMENT "Drawing the icon theme files")

# The manual page is the program's --help text, so the two cannot drift apart.
find_program(QUILL_HELP2MAN help2man)
find_program(QUILL_GZIP gzip)
set(QUILL_MAN_PAGE ${CMAKE_BINARY_DIR}/quillmere.1.gz)
if(QUILL_HELP2MAN AND QUILL_GZIP)
  add_custom_command(OUTPUT ${QUILL_MAN_PAGE}
    COMMAND ${QUILL_HELP2MAN} --no-info --section=1 --name=keyboard\ launcher
      --output=${CMAKE_BINARY_DIR}/quillmere.1 $<TARGET_FILE:quillmere>
    # -n leaves the time out, so the same program gives the same package.
    COMMAND ${QUILL_GZIP} -9nf ${CMAKE_BINARY_DIR}/quillmere.1
    DEPENDS quillmere
    COMMENT "Writing the manual page")
else()
  message(WARNING "help2man or gzip is missing (scripts/install-deps.sh installs them): no manual page is installed")
  set(QUILL_MAN_PAGE "")
endif()

add_custom_target(quillmere-installed-files ALL DEPENDS ${QUILL_ICON_STAMP} ${QUILL_MAN_PAGE})

install(TARGETS quillmere RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/quillmere.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${QUILL_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
if(QUILL_MAN_PAGE)
  install(FILES ${QUILL_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
# The table of kanji readings built into the program is made from the IPA dictionary and Unihan,
# whose licences ask for their notices to go along.
foreach(notice mecab-ipadic unicode-data)
  if(NOT EXISTS /usr/share/doc/${notice}/copyright)
    message(FATAL_ERROR "/usr/share/doc/${notice}/copyright is missing: run scripts/install-deps.sh")
  endif()
endforeach()
install(FILES /usr/share/doc/mecab-ipadic/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR}/licenses
  RENAME IPA-dictionary.txt)
install(FILES /usr/share/doc/unicode-data/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR}/licenses
  RENAME Unicode.txt)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmere)
set(CPACK_PACKAGE_VENDOR Quillmere)
set(CPACK_PACKAGE_CONTACT "Quillmere developers <quillmere@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard launcher for the desktop")
set(CPACK_PACKAGE_DESCRIPTION "A double tap of Control brings up a search box: type a few letters of a
program, folder or file and press Enter. Stays in the background with a tray icon.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The libraries the program links (WebKitGTK, GTK, the tray indicator, SQLite, X11) come from
# dpkg-shlibdeps with the versions the build saw; the icon theme is what the menu entry names.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "hicolor-icon-theme")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xwayland")
include(CPack)
