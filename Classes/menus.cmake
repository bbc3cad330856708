# The screens that lead into a level: title, information panel, story and level selection. Paths are relative
# to Classes/.
list(APPEND GAME_MENU_SOURCES
  StartLayer.cpp
  InfoLayer.cpp
  RoomLayer.cpp
  LevelLayer.cpp
)
