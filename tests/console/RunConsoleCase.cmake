# Runs one scripted console game: copies the test area into a fresh folder, runs xolvan-console
# there with the case's arguments (CASE.args, one per line) and input (CASE.in), and compares
# standard output with CASE.out, standard error with CASE.err (empty when there is none) and the
# exit status with CASE.rc (0 when there is none), line for line.
#
#   cmake -DCONSOLE=<program> -DCASE=<case path without extension> -DSOURCE_DATA=<folder>
#         -DBUILD_DATA=<folder> -DWORK=<scratch folder> -P RunConsoleCase.cmake

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(GLOB inputs "${SOURCE_DATA}/*.xvm" "${SOURCE_DATA}/*.xvc" "${SOURCE_DATA}/*.xvp"
     "${SOURCE_DATA}/*.xvs" "${SOURCE_DATA}/*.xvd" "${BUILD_DATA}/*.xvs" "${BUILD_DATA}/*.xvd")
file(COPY ${inputs} DESTINATION "${WORK}")

set(arguments)
if(EXISTS "${CASE}.args")
  file(STRINGS "${CASE}.args" arguments)
endif()
execute_process(
  COMMAND "${CONSOLE}" ${arguments}
  INPUT_FILE "${CASE}.in"
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  RESULT_VARIABLE status
  WORKING_DIRECTORY "${WORK}")

set(expected_output "")
set(expected_errors "")
set(expected_status 0)
if(EXISTS "${CASE}.out")
  file(READ "${CASE}.out" expected_output)
endif()
if(EXISTS "${CASE}.err")
  file(READ "${CASE}.err" expected_errors)
endif()
if(EXISTS "${CASE}.rc")
  file(STRINGS "${CASE}.rc" expected_status)
endif()

set(failures "")
foreach(stream output errors)
  if(NOT "${${stream}}" STREQUAL "${expected_${stream}}")
    file(WRITE "${WORK}/actual.${stream}" "${${stream}}")
    file(WRITE "${WORK}/expected.${stream}" "${expected_${stream}}")
    execute_process(COMMAND diff -u "${WORK}/expected.${stream}" "${WORK}/actual.${stream}"
                    OUTPUT_VARIABLE difference)
    string(APPEND failures "${stream} differs:\n${difference}\n")
  endif()
endforeach()
if(NOT "${status}" STREQUAL "${expected_status}")
  string(APPEND failures "exit status ${status}, expected ${expected_status}\n")
endif()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
