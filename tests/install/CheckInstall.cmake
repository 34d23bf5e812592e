# Installs the build in BUILD into WORK/prefix, moves that to WORK/moved, checks the files there
# and plays the first half hour of the sample with the moved console program.

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err
                  WORKING_DIRECTORY ${WORK})
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
run("cmake --install" ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix)
file(RENAME ${WORK}/prefix ${WORK}/moved)
set(root ${WORK}/moved)
set(sample ${DATADIR}/xolvan/sample)

set(expected ${BINDIR}/xolvan ${BINDIR}/xolvan-console ${BINDIR}/xolvan-area
    ${sample}/sample.xvs ${sample}/sample.xvd ${sample}/vennebroek.xvm ${sample}/Vennebroek.xvp
    ${sample}/Heidewolde.xvp ${sample}/Storingen.xvc ${sample}/Vertraagd.xvc
    ${sample}/Versperring.xvc ${sample}/README.md
    ${DATADIR}/applications/xolvan.desktop ${DATADIR}/icons/hicolor/scalable/apps/xolvan.svg
    ${DATADIR}/icons/hicolor/48x48/apps/xolvan.png ${DATADIR}/icons/hicolor/256x256/apps/xolvan.png
    ${MANDIR}/man1/xolvan.1 ${MANDIR}/man1/xolvan-console.1 ${MANDIR}/man1/xolvan-area.1
    ${DATADIR}/doc/xolvan/OFL-Terminus.txt)
if(QT_DUTCH)
  list(APPEND expected ${DATADIR}/xolvan/translations/qtbase_nl.qm)
endif()
foreach(file IN LISTS expected)
  if(NOT EXISTS ${root}/${file})
    message(SEND_ERROR "not installed: ${file}")
  endif()
endforeach()

# The manual pages name the sample where the build's prefix puts it, never the build tree.
foreach(page xolvan xolvan-console xolvan-area)
  file(READ ${root}/${MANDIR}/man1/${page}.1 text)
  string(FIND "${text}" "${BUILD}" found)
  if(NOT found EQUAL -1)
    message(SEND_ERROR "${page}.1 names the build folder ${BUILD}")
  endif()
endforeach()

run("xolvan-area check" ${root}/${BINDIR}/xolvan-area check ${root}/${sample}/sample.xvd
    --simulatie ${root}/${sample}/sample.xvs)

file(WRITE ${WORK}/script.txt "start\nuntil 06:30\n")
execute_process(
  COMMAND ${root}/${BINDIR}/xolvan-console --timetable ${root}/${sample}/sample.xvd
          --plan ${root}/${sample}/Vennebroek.xvp --plan ${root}/${sample}/Heidewolde.xvp --seed 1
          --summary ${root}/${sample}/sample.xvs
  INPUT_FILE ${WORK}/script.txt RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err
  WORKING_DIRECTORY ${WORK})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "xolvan-console failed (${status}):\n${err}")
endif()
foreach(line "clock: 06:30:00" "summary: tijd 06:30:00")
  string(FIND "${out}" "${line}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "xolvan-console printed no \"${line}\":\n${out}\n${err}")
  endif()
endforeach()
# Trains came in and the process plans set their routes.
if(NOT out MATCHES "summary: treinen binnengekomen [1-9]")
  message(FATAL_ERROR "no train entered the sample:\n${out}")
endif()

# A passing run leaves nothing behind: the installed tree is large with sanitizers.
file(REMOVE_RECURSE ${WORK})
