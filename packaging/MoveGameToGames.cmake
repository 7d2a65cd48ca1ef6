# Run by CPack on the files it staged for the .deb: Debian keeps a game's program in /usr/games
# (the tools stay in /usr/bin). From there ../share/crumbala is still the resource folder.
file(GLOB staged_games "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/crumbala"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/usr/bin/crumbala")
if(NOT staged_games)
  message(FATAL_ERROR "no usr/bin/crumbala staged under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(game IN LISTS staged_games)
  get_filename_component(usr ${game} DIRECTORY)
  get_filename_component(usr ${usr} DIRECTORY)
  file(MAKE_DIRECTORY ${usr}/games)
  file(RENAME ${game} ${usr}/games/crumbala)
endforeach()
