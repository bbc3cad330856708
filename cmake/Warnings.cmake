# critterpop_warnings(target): the project's warning set, errors in CI.
function(critterpop_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor
                         $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>)
  if(CRITTERPOP_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
