list(APPEND ENGINE_SOURCES
  backend/null/NullRenderer.cpp
)
