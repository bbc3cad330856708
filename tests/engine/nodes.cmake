# Node kinds: sprites, menus, labels, progress timers, scroll views, particles.
critterpop_test(engine_nodes_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/nodes/SpriteTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nodes/MenuTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nodes/LabelTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nodes/ProgressTimerTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nodes/ScrollViewTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nodes/ParticleTests.cpp
  LIBS engine)
target_compile_definitions(engine_nodes_tests PRIVATE NODES_FIXTURES="${ENGINE_TEST_FIXTURES}/nodes")
