# The shared widgets: the digit label, the score bar, the three dialogs of a level and the touch guard every
# overlay closes through. Paths are relative to Classes/.
list(APPEND GAME_WIDGET_SOURCES
  Number.cpp
  GameProgress.cpp
  BaseDialog.cpp
  PauseDialog.cpp
  VictoryDialog.cpp
  FailureDialog.cpp
  TouchGuard.cpp
)
