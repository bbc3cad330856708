list(APPEND ENGINE_SOURCES
  src/core/Application.cpp
  src/core/AutoreleasePool.cpp
  src/core/Clock.cpp
  src/core/Color.cpp
  src/core/Director.cpp
  src/core/Geometry.cpp
  src/core/Json.cpp
  src/core/Layer.cpp
  src/core/LayerColor.cpp
  src/core/Log.cpp
  src/core/Node.cpp
  src/core/Ref.cpp
  src/core/Scene.cpp
  src/core/Scheduler.cpp
  src/core/TouchDispatcher.cpp
  src/core/TransitionScene.cpp
)
