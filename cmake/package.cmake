# Where `cmake --install` puts wyrmbit, and the Debian package that CPack makes of it
# (scripts/package). The layout is Debian's for games: the programs in games/, the shipped
# data in share/games/wyrmbit. The program finds that data from its own directory
# (ShippedData in src/app/data_dir.cpp): keep the two in step.
set(WYRMBIT_APP_ID "io.github.wyrmbit.wyrmbit" CACHE STRING
    "The AppStream component id (reverse DNS)")
set(WYRMBIT_PACKAGE_MAINTAINER "wyrmbit developers <maintainers@users.noreply.c-seed-f6a3baf9.example>"
    CACHE STRING "The package's maintainer: a name and an e-mail address in angle brackets")

set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(packaged ${PROJECT_BINARY_DIR}/packaging)

install(TARGETS wyrmbit wyrmbit-pcx RUNTIME DESTINATION games)
install(DIRECTORY ${WYRMBIT_DATA_DIR}/ DESTINATION share/games/wyrmbit)
install(DIRECTORY ${WYRMBIT_ICON_DIR}/hicolor DESTINATION share/icons)
# The menu entry starts the game by its full path: a desktop session's PATH need not hold
# games/. Written at install time, when the prefix (the package's /usr) is known.
install(CODE "
  set(WYRMBIT_GAMES_DIR \"\${CMAKE_INSTALL_PREFIX}/games\")
  configure_file(\"${packaging}/wyrmbit.desktop.in\"
                 \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/wyrmbit.desktop\" @ONLY)")
configure_file(${packaging}/wyrmbit.metainfo.xml.in ${packaged}/${WYRMBIT_APP_ID}.metainfo.xml @ONLY)
install(FILES ${packaged}/${WYRMBIT_APP_ID}.metainfo.xml DESTINATION share/metainfo)

# Debian wants manual pages and the changelog compressed, without a time stamp inside.
set(VERSION ${PROJECT_VERSION})
# The game's page takes its synopsis and options from the command line's own table.
add_custom_command(OUTPUT ${packaged}/wyrmbit.6
  COMMAND wyrmbit-manual ${packaging}/wyrmbit.6.in ${packaged}/wyrmbit.6 ${VERSION}
  DEPENDS wyrmbit-manual ${packaging}/wyrmbit.6.in
  VERBATIM)
configure_file(${packaging}/wyrmbit-pcx.1 ${packaged}/wyrmbit-pcx.1 @ONLY)
configure_file(${packaging}/changelog.in ${packaged}/changelog @ONLY)
set(compressed)
foreach(file wyrmbit.6 wyrmbit-pcx.1 changelog)
  add_custom_command(OUTPUT ${packaged}/${file}.gz
    COMMAND gzip -9 -n -f -k ${packaged}/${file}
    DEPENDS ${packaged}/${file}
    VERBATIM)
  list(APPEND compressed ${packaged}/${file}.gz)
endforeach()
add_custom_target(wyrmbit-packaging ALL DEPENDS ${compressed})
install(FILES ${packaged}/wyrmbit.6.gz DESTINATION share/man/man6)
install(FILES ${packaged}/wyrmbit-pcx.1.gz DESTINATION share/man/man1)
install(FILES ${packaged}/changelog.gz ${packaging}/copyright DESTINATION share/doc/wyrmbit)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wyrmbit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT ${WYRMBIT_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "worm game on 320 x 200 scene pictures")
set(CPACK_PACKAGE_DESCRIPTION
    "A worm, a thin line of pixels, crawls across a 256-colour scene picture.
The tail follows the trail the head drew, anything lit in the head's way
ends the game, and food dots score 200 to 699 points. wyrmbit is a
faithful rebuild of a small DOS action game, quirks included, with twelve
scenes, a hall of fame and a picture tool for making scenes of your own.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
