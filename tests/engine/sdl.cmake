# Pixel, text, sound and window-loop tests of the SDL backend: offscreen software rendering, the dummy video
# driver, dummy audio.
critterpop_test(engine_sdl_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/sdl/SdlRendererTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl/SdlTextTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl/SdlAudioTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl/WindowLoopTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl/SdlInputTest.cpp
  LIBS engine_sdl engine PkgConfig::SDL2 PkgConfig::SDL2_IMAGE)
