# Lets a build pick up the widget tests before tests/game names this folder:
#   cmake -S . -B build -DCMAKE_PROJECT_CritterPop_INCLUDE=tests/game/widgets/standalone.cmake
# The folder is added once the whole project has been read, and only when nothing added it already.
cmake_language(DEFER CALL cmake_language EVAL CODE "
  if(CRITTERPOP_BUILD_TESTS AND NOT TARGET widget_tests)
    add_subdirectory(\"${CMAKE_CURRENT_LIST_DIR}\" \"${CMAKE_BINARY_DIR}/tests/game/widgets\")
  endif()")
