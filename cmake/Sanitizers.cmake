# Address, undefined-behaviour and leak checks for every target of the build.
#
# CRITTERPOP_TOOL_LAUNCHER runs the build's own tools and the tests; in a sanitizer build it points the leak
# checker at the suppressions for the caches system libraries keep for the whole process.
set(CRITTERPOP_LSAN_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/lsan.supp)
set(CRITTERPOP_TOOL_LAUNCHER)
if(CRITTERPOP_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${_san})
  add_link_options(${_san})
  set(CRITTERPOP_TOOL_LAUNCHER ${CMAKE_COMMAND} -E env LSAN_OPTIONS=suppressions=${CRITTERPOP_LSAN_SUPPRESSIONS})
endif()

# Fuzzer builds instrument every target for libFuzzer's coverage and check each input with the address and
# undefined-behaviour sanitizers; the fuzz targets link libFuzzer itself.
if(CRITTERPOP_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "CRITTERPOP_BUILD_FUZZERS needs clang (-DCMAKE_CXX_COMPILER=clang++)")
  endif()
  set(_fuzz -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${_fuzz})
  add_link_options(${_fuzz})
endif()
