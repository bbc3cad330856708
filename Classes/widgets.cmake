# The level's widgets: the digit label, the score bar and the three dialogs. Paths are relative to Classes/.
list(APPEND GAME_WIDGET_SOURCES
  Number.cpp
  GameProgress.cpp
  BaseDialog.cpp
  PauseDialog.cpp
  VictoryDialog.cpp
  FailureDialog.cpp
)
