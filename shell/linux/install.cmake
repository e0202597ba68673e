# What `make install` and the Debian package put on a system: the program, its
# desktop entry and metainfo named after the application identifier, and the
# icon at every size it is drawn at plus the scalable art.
include(GNUInstallDirs)

set(desktop_dir "${CMAKE_CURRENT_SOURCE_DIR}/../../desktop")
configure_file("${desktop_dir}/${icon_name}.metainfo.xml.in"
  "${CMAKE_CURRENT_BINARY_DIR}/${icon_name}.metainfo.xml" @ONLY)

install(TARGETS ambrin-tesk RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${desktop_dir}/ambrin-tesk.6" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
install(FILES "${desktop_dir}/${icon_name}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/${icon_name}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
foreach(size IN LISTS icon_sizes)
  install(FILES "${icon_root}/${size}x${size}/apps/${icon_name}.png"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
endforeach()
install(FILES "${AMBRIN_PAGE_DIR}/icon.svg" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
  RENAME "${icon_name}.svg")

# The files as they ship, checked by the validators the desktop uses.
if(BUILD_TESTING)
  find_program(DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
  find_program(APPSTREAMCLI appstreamcli REQUIRED)
  add_test(NAME desktop_entry_valid COMMAND "${DESKTOP_FILE_VALIDATE}" "${desktop_dir}/${icon_name}.desktop")
  add_test(NAME metainfo_valid
    COMMAND "${APPSTREAMCLI}" validate --no-net --pedantic "${CMAKE_CURRENT_BINARY_DIR}/${icon_name}.metainfo.xml")
  set_tests_properties(desktop_entry_valid metainfo_valid PROPERTIES LABELS desktop)
endif()

# The Debian package built from the same install tree, with lintian's verdict.
if(BUILD_TESTING)
  find_program(LINTIAN lintian REQUIRED)
  add_test(NAME package_lints_clean
    COMMAND sh -c "\"$1\" \"$2\" >/dev/null && \"$3\" --fail-on error \"$2\"/ambrin-tesk_${PROJECT_VERSION}_*.deb"
            sh "${CMAKE_CURRENT_SOURCE_DIR}/../../tools/package.sh" "${PROJECT_BINARY_DIR}/.." "${LINTIAN}")
  set_tests_properties(package_lints_clean PROPERTIES LABELS desktop)
  # The same package from the committed tree without its git history, as a
  # distribution builds it from a release archive.
  add_test(NAME package_from_archive
    COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/../tests/package_from_archive.sh" "${PROJECT_SOURCE_DIR}/.." "${LINTIAN}")
  set_tests_properties(package_from_archive PROPERTIES LABELS desktop TIMEOUT 1200 SKIP_RETURN_CODE 77)
endif()
