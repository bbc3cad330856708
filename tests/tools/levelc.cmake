# The level compiler and the levels it ships.
if(TARGET levelc_rules)
  include(${CRITTERPOP_LEVELS_DIR}/levels.cmake)
  string(REPLACE ";" "," _levelc_list "${CRITTERPOP_LEVEL_SOURCES}")
  critterpop_test(levelc_tests
    SOURCES levelc/LevelcTest.cpp
    LIBS levelc_rules)
  target_compile_definitions(levelc_tests PRIVATE
    CRITTERPOP_LEVELS_DIR="${CRITTERPOP_LEVELS_DIR}"
    CRITTERPOP_LEVEL_LIST="${_levelc_list}"
    CRITTERPOP_PACKAGE_DIR="${CRITTERPOP_PACKAGE_DIR}")
  add_dependencies(levelc_tests critterpop_levels)

  # The package's Base64 text against a standard decoder, and levelc's own checks from the command line.
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_FOUND)
    add_test(NAME levelc_standard_base64
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/levelc/standard_base64.py
              $<TARGET_FILE:levelc> ${CRITTERPOP_LEVELS_DIR} ${CRITTERPOP_PACKAGE_DIR} ${CRITTERPOP_LEVEL_SOURCES})
  endif()
  add_test(NAME levelc_rejects_bad_source
    COMMAND ${CMAKE_COMMAND} -DLEVELC=$<TARGET_FILE:levelc> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/levelc_bad
            -P ${CMAKE_CURRENT_SOURCE_DIR}/levelc/rejects_bad_source.cmake)

  # levelc check playing the real game: a won board, a lost one whose replay loses again, the refusals.
  if(TARGET critterpop)
    add_test(NAME levelc_check_plays_the_game
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/levelc/check_plays_the_game.sh $<TARGET_FILE:levelc>
              $<TARGET_FILE:critterpop> ${CRITTERPOP_PACKAGE_DIR})
    set_tests_properties(levelc_check_plays_the_game PROPERTIES TIMEOUT 120)

    # The proof that every shipped level can be won, made by the real game: four games of each, two at a time.
    list(TRANSFORM CRITTERPOP_LEVEL_SOURCES PREPEND ${CRITTERPOP_LEVELS_DIR}/ OUTPUT_VARIABLE _level_paths)
    add_test(NAME levelc_check_shipped_levels
      COMMAND $<TARGET_FILE:levelc> check --runs 4 --jobs 2 --assets ${CRITTERPOP_PACKAGE_DIR}
              --replays ${CMAKE_CURRENT_BINARY_DIR}/levelc_replays ${_level_paths})
    set_tests_properties(levelc_check_shipped_levels PROPERTIES TIMEOUT 900)
  endif()

  # The game's own decoder, given the same package files.
  if(TARGET critterpop_game)
    critterpop_test(levelc_game_base64_tests
      SOURCES levelc/GameBase64Test.cpp
      LIBS levelc_rules critterpop_game)
    target_compile_definitions(levelc_game_base64_tests PRIVATE
      CRITTERPOP_LEVEL_LIST="${_levelc_list}" CRITTERPOP_PACKAGE_DIR="${CRITTERPOP_PACKAGE_DIR}")
    add_dependencies(levelc_game_base64_tests critterpop_levels)
  endif()
endif()
