list(APPEND ENGINE_SOURCES
  src/actions/Action.cpp
  src/actions/ActionManager.cpp
  src/actions/ActionInterval.cpp
  src/actions/ActionInstant.cpp
  src/actions/ActionEase.cpp
  src/actions/Animation.cpp
  src/actions/Animate.cpp
)
