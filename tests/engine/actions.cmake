critterpop_test(engine_actions_tests
  SOURCES
    actions/ActionTimingTest.cpp
    actions/ActionManagerTest.cpp
    actions/ActionPropertyTest.cpp
    actions/ActionEaseTest.cpp
    actions/AnimateTest.cpp
  LIBS engine)
