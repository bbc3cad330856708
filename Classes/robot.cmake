# The robot player: the shot predictor, the planner that scores landings and the player that plays them with a
# finger's touches. Relative to this folder.
list(APPEND GAME_ROBOT_SOURCES RobotPlayer.cpp ShotPlanner.cpp ShotPredictor.cpp)
