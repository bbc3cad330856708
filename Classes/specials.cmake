# The special bubbles' own sources, relative to this folder.
list(APPEND GAME_SPECIAL_SOURCES ScreenShake.cpp)
