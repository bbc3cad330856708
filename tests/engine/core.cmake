# Engine core: ownership, scene graph, scheduler, touch and key input, director and transitions.
critterpop_test(engine_core_tests
  SOURCES
    core/RefTests.cpp
    core/NodeTests.cpp
    core/SchedulerTests.cpp
    core/TouchTests.cpp
    core/DirectorTests.cpp
    core/FocusTests.cpp
  LIBS engine)
