list(APPEND ENGINE_SOURCES
  src/io/AudioEngine.cpp
  src/io/FileUtils.cpp
  src/io/PlistReader.cpp
  src/io/SpriteFrame.cpp
  src/io/SpriteFrameCache.cpp
  src/io/Texture2D.cpp
  src/io/TextureCache.cpp
  src/io/UserDefault.cpp
  src/io/Value.cpp
  src/io/XmlSource.cpp
)
