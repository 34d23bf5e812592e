# Runs one scripted console game: copies the test area into a fresh folder, runs xolvan-console
# there with the case's arguments (CASE.args, one per line) and input (CASE.in), and compares
# standard output with CASE.out, standard error with CASE.err (empty when there is none) and the
# exit status with CASE.rc (0 when there is none), line for line. A case with CASE.then.args runs
# the program a second time in the same folder (to replay what the first run recorded), with
# CASE.then.in and compared with CASE.then.out, .err and .rc in the same way.
#
#   cmake -DCONSOLE=<program> -DCASE=<case path without extension> -DSOURCE_DATA=<folder>
#         -DBUILD_DATA=<folder> -DWORK=<scratch folder> -P RunConsoleCase.cmake

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(GLOB inputs "${SOURCE_DATA}/*.xvm" "${SOURCE_DATA}/*.xvc" "${SOURCE_DATA}/*.xvp"
     "${SOURCE_DATA}/*.xvr" "${SOURCE_DATA}/*.xvs" "${SOURCE_DATA}/*.xvd" "${BUILD_DATA}/*.xvs" "${BUILD_DATA}/*.xvd")
file(COPY ${inputs} DESTINATION "${WORK}")

function(run_case run)
  set(arguments)
  if(EXISTS "${run}.args")
    file(STRINGS "${run}.args" arguments)
  endif()
  set(input "${run}.in")
  if(NOT EXISTS "${input}")
    set(input /dev/null)
  endif()
  execute_process(
    COMMAND "${CONSOLE}" ${arguments}
    INPUT_FILE "${input}"
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors
    RESULT_VARIABLE status
    WORKING_DIRECTORY "${WORK}")

  set(expected_output "")
  set(expected_errors "")
  set(expected_status 0)
  if(EXISTS "${run}.out")
    file(READ "${run}.out" expected_output)
  endif()
  if(EXISTS "${run}.err")
    file(READ "${run}.err" expected_errors)
  endif()
  if(EXISTS "${run}.rc")
    file(STRINGS "${run}.rc" expected_status)
  endif()

  get_filename_component(name "${run}" NAME)
  set(failures "")
  foreach(stream output errors)
    if(NOT "${${stream}}" STREQUAL "${expected_${stream}}")
      file(WRITE "${WORK}/${name}.actual.${stream}" "${${stream}}")
      file(WRITE "${WORK}/${name}.expected.${stream}" "${expected_${stream}}")
      execute_process(COMMAND diff -u "${WORK}/${name}.expected.${stream}"
                              "${WORK}/${name}.actual.${stream}" OUTPUT_VARIABLE difference)
      string(APPEND failures "${name}: ${stream} differs:\n${difference}\n")
    endif()
  endforeach()
  if(NOT "${status}" STREQUAL "${expected_status}")
    string(APPEND failures "${name}: exit status ${status}, expected ${expected_status}\n")
  endif()
  if(failures)
    message(FATAL_ERROR "${failures}")
  endif()
endfunction()

run_case("${CASE}")
if(EXISTS "${CASE}.then.args")
  run_case("${CASE}.then")
endif()
