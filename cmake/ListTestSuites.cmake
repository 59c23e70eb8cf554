# Writes the ctest entries of a GoogleTest program (run after each link).
#
# Starting a sanitized test program costs more than half a second of CPU before its first check,
# so a process per test, or even per suite, spent a third of the test step starting programs on a
# small machine. Whole suites are run together, in the program's order, until an entry holds about
# BATCH tests; a suite is never split, so its set-up runs once. An entry is named after its program
# and suites ("program:SuiteA,SuiteB"): `ctest -R SuiteA` still finds it.
#
# -DPROGRAM=<test program> -DNAME=<program's name> -DOUT=<cmake file to write> -DWORKDIR=<dir>

set(BATCH 24)

execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NAME}: listing its tests failed (${status}):\n${errors}")
endif()

set(script "")
set(suites "")
set(count 0)

function(flush)
  if(NOT suites)
    return()
  endif()
  string(REPLACE ";" "," names "${suites}")
  string(REPLACE ";" ".*:" filter "${suites}")
  string(APPEND script
    "add_test([=[${NAME}:${names}]=] [=[${PROGRAM}]=] [=[--gtest_filter=${filter}.*]=])\n"
    "set_tests_properties([=[${NAME}:${names}]=] PROPERTIES WORKING_DIRECTORY [=[${WORKDIR}]=] TIMEOUT 600 LABELS [=[${NAME}]=])\n")
  set(script "${script}" PARENT_SCOPE)
  set(suites "" PARENT_SCOPE)
  set(count 0 PARENT_SCOPE)
endfunction()

# Count each suite's tests first: suite lines start at the margin ("Suite." or "Prefix/Suite.  #
# TypeParam = ..."), test lines are indented.
string(REPLACE "\n" ";" lines "${listing}")
set(order "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND order "${suite}")
    set(tests_${suite} 0)
  elseif(line MATCHES "^  [^ ]" AND DEFINED suite)
    math(EXPR tests_${suite} "${tests_${suite}} + 1")
  endif()
endforeach()

foreach(suite IN LISTS order)
  if(count GREATER 0 AND count GREATER_EQUAL BATCH)
    flush()
  endif()
  math(EXPR after "${count} + ${tests_${suite}}")
  if(count GREATER 0 AND after GREATER BATCH)
    flush()
  endif()
  list(APPEND suites "${suite}")
  math(EXPR count "${count} + ${tests_${suite}}")
endforeach()
flush()
file(WRITE "${OUT}" "${script}")
