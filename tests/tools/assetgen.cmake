# Tests of the art generator and of the sheets, pictures and sounds it puts into the package.
if(TARGET assetgen)
  critterpop_test(assetgen_packer_tests
    SOURCES assetgen/PackerTest.cpp
    LIBS assetgen_core)

  critterpop_test(assetgen_package_tests
    SOURCES
      assetgen/PackageNames.cpp
      assetgen/SheetTest.cpp
      assetgen/ReproducibleTest.cpp
      assetgen/EffectsTest.cpp
    LIBS engine assetgen_core)
  add_dependencies(assetgen_package_tests assetgen_package)
  set(assetgen_package_test_targets assetgen_package_tests)
  # Drawing through the engine needs its SDL backend.
  if(TARGET engine_sdl)
    critterpop_test(assetgen_pixel_tests
      SOURCES
        assetgen/PackageNames.cpp
        assetgen/SheetPixelTest.cpp
      LIBS engine_sdl engine assetgen_core)
    add_dependencies(assetgen_pixel_tests assetgen_package)
    list(APPEND assetgen_package_test_targets assetgen_pixel_tests)
  endif()
  foreach(t ${assetgen_package_test_targets})
    target_compile_definitions(${t} PRIVATE
      ASSETGEN_EXE="$<TARGET_FILE:assetgen>"
      ASSETGEN_DATA="${CMAKE_SOURCE_DIR}/assets/data"
      PACKAGE_DIR_FALLBACK="${CRITTERPOP_PACKAGE_DIR}"
      OGGENC_EXE="${OGGENC_EXECUTABLE}"
      LAME_EXE="${LAME_EXECUTABLE}")
  endforeach()
endif()
