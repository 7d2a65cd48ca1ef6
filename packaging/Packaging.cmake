# Installing like a desktop game: the programs in bin/, the resources in share/crumbala/ (where
# an installed program looks for them), the icon in the hicolor theme, the menu entry, the
# AppStream metainfo, the manual pages, the boards service's systemd unit; and one .deb of it all
# made by CPack. The programs' own install lines stand beside them in cli/CMakeLists.txt.
include(GNUInstallDirs)

set(crumbala_pkg ${CMAKE_BINARY_DIR}/packaging)
set(crumbala_app_id com.crumbala.game)

install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/crumbala)

# The icon at every size scripts/make_icons.py draws.
file(GLOB crumbala_icon_dirs RELATIVE ${CMAKE_SOURCE_DIR}/packaging/icons ${CMAKE_SOURCE_DIR}/packaging/icons/*x*)
foreach(size IN LISTS crumbala_icon_dirs)
  install(FILES packaging/icons/${size}/crumbala.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
endforeach()
install(FILES packaging/${crumbala_app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(packaging/${crumbala_app_id}.metainfo.xml ${crumbala_pkg}/${crumbala_app_id}.metainfo.xml @ONLY)
install(FILES ${crumbala_pkg}/${crumbala_app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Under the prefix's lib/, so a temporary prefix never writes to the system's unit folder.
install(FILES packaging/crumbala-boards.service DESTINATION lib/systemd/system)

# Manual pages and the changelog carry the version and are installed compressed, as Debian has them.
set(crumbala_gz_files)
foreach(page crumbala.6 crumbala-stages.1 crumbala-boards.1)
  configure_file(packaging/man/${page} ${crumbala_pkg}/man/${page} @ONLY)
  string(REGEX REPLACE ".*\\." "" section ${page})
  list(APPEND crumbala_gz_files ${crumbala_pkg}/man/${page})
  install(FILES ${crumbala_pkg}/man/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
configure_file(packaging/changelog ${crumbala_pkg}/changelog @ONLY)
list(APPEND crumbala_gz_files ${crumbala_pkg}/changelog)
set(crumbala_gz_outputs)
foreach(file IN LISTS crumbala_gz_files)
  add_custom_command(OUTPUT ${file}.gz COMMAND gzip -9nkf ${file} DEPENDS ${file} VERBATIM)
  list(APPEND crumbala_gz_outputs ${file}.gz)
endforeach()
add_custom_target(crumbala_packaging_files ALL DEPENDS ${crumbala_gz_outputs})
install(FILES ${crumbala_pkg}/changelog.gz packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/crumbala)

# The stage tool comes with the game when it is built.
if(TARGET crumbala-stages)
  install(TARGETS crumbala-stages)
endif()

# ---- the .deb ----
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME crumbala)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Crumbala developers <support@crumbala.example>")
set(CPACK_PACKAGE_VENDOR "The Crumbala developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "physics puzzle: blow blocks apart and land the ball in the goal")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A column of block strips stands on a shelf, a ball rests on top and a goal cup
waits below. Tap a block to blow it to pieces, let the ball drop through the
gap and bring it to rest in the goal: the closer to the centre, the higher the
score. Forty levels, seven weekly stages, characters and local boards.
.
The package also holds the tools of the game: the stage tool when it is built,
and the shared boards service with a systemd unit that serves the boards from a
local Redis.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://crumbala.example/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The libraries it links name their packages; the font it draws every text with is not linked.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "redis-server")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/MoveGameToGames.cmake)
include(CPack)

# ---- their tests ----
if(CRUMBALA_BUILD_TESTS)
  # The committed icons are what their script draws from the game's emblem.
  add_test(NAME icons_verify COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/scripts/make_icons.py --verify)
  find_program(CRUMBALA_DESKTOP_FILE_VALIDATE desktop-file-validate)
  if(CRUMBALA_DESKTOP_FILE_VALIDATE)
    add_test(NAME desktop_entry_valid
             COMMAND ${CRUMBALA_DESKTOP_FILE_VALIDATE} ${CMAKE_SOURCE_DIR}/packaging/${crumbala_app_id}.desktop)
  endif()
  find_program(CRUMBALA_APPSTREAMCLI appstreamcli)
  if(CRUMBALA_APPSTREAMCLI)
    add_test(NAME metainfo_valid
             COMMAND ${CRUMBALA_APPSTREAMCLI} validate --no-net ${crumbala_pkg}/${crumbala_app_id}.metainfo.xml)
  endif()
  add_test(NAME installed_game_plays_from_its_prefix
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/packaging/installed_game.sh ${CMAKE_BINARY_DIR})
  # A package is made from an everyday or release build, not from a sanitizer's.
  if(NOT CRUMBALA_SANITIZE AND NOT CRUMBALA_TSAN)
    add_test(NAME deb_package_holds_the_game
             COMMAND bash ${CMAKE_SOURCE_DIR}/tests/packaging/deb_package.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
  endif()
endif()
