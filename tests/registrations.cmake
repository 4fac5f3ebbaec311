# Checks the suite's own registrations, as `ctest -N` lists them:
# - every test is registered once: a test that runs in a CTest entry of its own
#   (a --gtest_filter pattern) is not also one of the folder's discovered tests;
# - no test name shows raw bytes: every parameterised case prints its name.
# Run as: cmake -DCTEST=<ctest> -DBUILD_DIR=<build directory> -P registrations.cmake
execute_process(COMMAND ${CTEST} --test-dir ${BUILD_DIR} -N -V
                OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ctest -N failed (${result})")
endif()
# List separators in the listing would split its lines.
string(REPLACE ";" "," listing "${listing}")

set(problems "")

string(REGEX MATCHALL "Test +#[0-9]+: [^\n]*" names "${listing}")
list(LENGTH names count)
if(count EQUAL 0)
  message(FATAL_ERROR "no tests listed in ${BUILD_DIR}")
endif()
foreach(line IN LISTS names)
  if(line MATCHES "[0-9]+-byte object")
    string(APPEND problems "raw bytes in a test name: ${line}\n")
  endif()
endforeach()

# Discovered tests run one gtest case each; entries of their own run a pattern.
string(REGEX MATCHALL "Test command: [^\n]*" commands "${listing}")
set(discovered "")
set(own "")
foreach(line IN LISTS commands)
  if(NOT line MATCHES "^Test command: ([^ ]+) \"--gtest_filter=([^\"]+)\"(.*)$")
    continue()
  endif()
  set(binary "${CMAKE_MATCH_1}")
  set(filter "${CMAKE_MATCH_2}")
  if(CMAKE_MATCH_3 MATCHES "--gtest_also_run_disabled_tests")
    list(APPEND discovered "${binary}|${filter}")
  else()
    list(APPEND own "${binary}|${filter}")
  endif()
endforeach()

foreach(entry IN LISTS own)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 binary)
  list(GET parts 1 filter)
  # The positive part of the filter, each pattern as a regular expression.
  string(REGEX REPLACE "-.*$" "" positive "${filter}")
  string(REPLACE ":" ";" patterns "${positive}")
  foreach(pattern IN LISTS patterns)
    string(REPLACE "." "\\." regex "${pattern}")
    string(REPLACE "*" ".*" regex "${regex}")
    string(REPLACE "?" "." regex "${regex}")
    foreach(case IN LISTS discovered)
      string(REPLACE "|" ";" caseParts "${case}")
      list(GET caseParts 0 caseBinary)
      list(GET caseParts 1 caseName)
      if(caseBinary STREQUAL binary AND caseName MATCHES "^${regex}$")
        string(APPEND problems "registered twice: ${caseName} (also run by the filter ${filter})\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "${problems}")
endif()
message(STATUS "${count} tests, each registered once, every name readable")
