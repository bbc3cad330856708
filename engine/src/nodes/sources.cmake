# Node kinds: sprites, menus, labels, progress bars, scroll views, particles.
list(APPEND ENGINE_SOURCES
  src/nodes/Sprite.cpp
  src/nodes/SpriteBatchNode.cpp
  src/nodes/MenuItem.cpp
  src/nodes/Menu.cpp
  src/nodes/LabelAtlas.cpp
  src/nodes/FontRasterizer.cpp
  src/nodes/LabelTTF.cpp
  src/nodes/ProgressTimer.cpp
  src/nodes/ScrollView.cpp
  src/nodes/ParticleSystem.cpp
)
