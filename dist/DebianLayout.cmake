# Run by cpack between installing into its staging folder and packing it. Debian keeps a game's executable in
# /usr/games; the game finds its package from there just as from bin/, since both sit beside share/.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(_usr ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
  file(MAKE_DIRECTORY ${_usr}/games)
  file(RENAME ${_usr}/bin/critterpop ${_usr}/games/critterpop)
  file(REMOVE_RECURSE ${_usr}/bin)
endif()
