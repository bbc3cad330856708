# levelc from the command line: a bad source fails the build step with file and line, and leaves no output.
file(MAKE_DIRECTORY ${WORK})
set(cases
  "column|MinCol 0\nMaxCol 2\nBoard\nb b b b b b b b b\n|column.lvl:4: column 8 out of range"
  "maxcol|MinCol 0\nMaxCol 59\nBoard\nb\n|maxcol.lvl:2: MaxCol 59 out of range"
  "flag|MinCol 0\nMaxCol 2\nCell 1 1 2 15\nBoard\nb\n|flag.lvl:3: unknown flag 15"
  "nocolour|MinCol 0\nMaxCol 2\nBoard\n. . .\n * @\n|nocolour.lvl:2: rows MinCol 0 to MaxCol 2 hold no colour")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 text)
  list(GET parts 2 expected)
  string(REPLACE "\\n" "\n" text "${text}")
  file(WRITE ${WORK}/${name}.lvl "${text}")
  file(REMOVE ${WORK}/${name}.xml)
  execute_process(COMMAND ${LEVELC} compile ${WORK}/${name}.lvl ${WORK}/${name}.xml
    RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(rc EQUAL 0)
    message(FATAL_ERROR "${name}: levelc accepted a bad source")
  endif()
  string(FIND "${err}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name}: expected '${expected}', got '${err}'")
  endif()
  if(EXISTS ${WORK}/${name}.xml)
    message(FATAL_ERROR "${name}: levelc wrote output for a bad source")
  endif()
endforeach()
