# SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Where an installed program's files go, as Debian expects them, and the Debian package made from them.
# The installed program folder is per user (see ProgramFolderOf): it is filled from share/provisions/defaults.
include(GNUInstallDirs)

set(prov_defaults ${CMAKE_INSTALL_DATADIR}/provisions/defaults)
set(prov_packaging ${PROJECT_SOURCE_DIR}/packaging)

foreach(program provisions provisions-cli zontu-suite)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

install(FILES ${prov_packaging}/defaults/TOVIK.INI ${prov_packaging}/defaults/ALTEURO.INI
        DESTINATION ${prov_defaults})
# The suite's menu file names the installed module, so the suite's menu "zusätzlich" starts it; written at
# install time, because the prefix may be chosen only then.
install(CODE "
  set(menu \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${prov_defaults}/ZS.MNU\")
  file(WRITE \"\${menu}\" \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/provisions;Tessaru.\\r\\n\")
  message(STATUS \"Installing: \${menu}\")
")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/provhlp DESTINATION ${prov_defaults})

install(FILES ${prov_packaging}/provisions.desktop ${prov_packaging}/zontu-suite.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${prov_packaging}/icons/provisions.svg ${prov_packaging}/icons/zontu.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${prov_packaging}/man/provisions.1 ${prov_packaging}/man/provisions-cli.1 ${prov_packaging}/man/zontu-suite.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${prov_packaging}/completion/provisions-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME provisions)
set(CPACK_PACKAGE_VENDOR "Provisions-Abrechnung developers")
set(CPACK_PACKAGE_CONTACT "Provisions-Abrechnung developers <provisions@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Provisions-Abrechnung: commission settlement for the Zontu suite")
set(CPACK_PACKAGE_DESCRIPTION "Keeps commission rules per sales representative, article and article group,\n computes invoices' commissions, settles periods, marks payouts and writes statements.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Built like the development tree (so the compiler cache serves it), shipped without debug symbols.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION office)
# Linked libraries are found by dpkg-shlibdeps; Qt's plugins are loaded at run time, so they are named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The sRGB profile is the output intent of every PDF/A file the programs write; Qt's German
# translations make its own dialogs German.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, qt6-qpa-plugins, icc-profiles-free, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
