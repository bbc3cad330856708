# IO area: files, settings, plists, textures, sprite frames, audio facade.
find_package(Python3 COMPONENTS Interpreter)

critterpop_test(engine_io_tests
  SOURCES
    io/ValueTest.cpp
    io/PlistReaderTest.cpp
    io/FileUtilsTest.cpp
    io/UserDefaultTest.cpp
    io/TextureCacheTest.cpp
    io/SpriteFrameCacheTest.cpp
    io/AudioEngineTest.cpp
    io/XmlSourceTest.cpp
  LIBS engine PkgConfig::TINYXML)
target_compile_definitions(engine_io_tests PRIVATE
  IO_FIXTURES="${ENGINE_TEST_FIXTURES}/io"
  PLIST_DUMP_SCRIPT="${CMAKE_CURRENT_SOURCE_DIR}/io/plist_dump.py"
  PYTHON3_EXECUTABLE="${Python3_EXECUTABLE}")
# The engine's XML readers (property lists, settings), damaged files included.
critterpop_valgrind_test(engine_xml_readers_valgrind engine_io_tests "XmlSourceTest.*:PlistReaderTest.*:UserDefaultTest.*")
