# Writes one ctest entry per test suite of a GoogleTest program (run after each link).
#
# A suite runs in one process: starting a sanitized test program costs about a second of CPU,
# and one process per test case was most of the suite's run time on a small machine.
#
# -DPROGRAM=<test program> -DNAME=<program's name> -DOUT=<cmake file to write> -DWORKDIR=<dir>

execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NAME}: listing its tests failed (${status}):\n${errors}")
endif()

string(REPLACE "\n" ";" lines "${listing}")
set(script "")
foreach(line IN LISTS lines)
  # Suite lines start at the margin ("Suite." or "Prefix/Suite.  # TypeParam = ..."); test lines are indented.
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND script
      "add_test([=[${suite}]=] [=[${PROGRAM}]=] [=[--gtest_filter=${suite}.*]=])\n"
      "set_tests_properties([=[${suite}]=] PROPERTIES WORKING_DIRECTORY [=[${WORKDIR}]=] TIMEOUT 600 LABELS [=[${NAME}]=])\n")
  endif()
endforeach()
file(WRITE "${OUT}" "${script}")
