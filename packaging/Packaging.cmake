# What `cmake --install` puts under the prefix besides the sample area (data/), and the Debian
# package that CPack makes of it (`cpack -G DEB` in a build folder configured for Release).

install(TARGETS xolvan xolvan-console xolvan-area RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(packaging_dir ${CMAKE_CURRENT_LIST_DIR})
install(FILES ${packaging_dir}/xolvan.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging_dir}/icons/xolvan.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# Renderings of the SVG for menus that do not draw SVG icons, made once with
# `rsvg-convert -w N -h N xolvan.svg -o xolvan-N.png` (librsvg2-bin).
foreach(size 48 256)
  install(FILES ${packaging_dir}/icons/xolvan-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME xolvan.png)
endforeach()

# The manual pages name the installed sample and documents with the prefix they are built for.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/xolvan)
set(XOLVAN_MAN_SAMPLE_DIR ${CMAKE_INSTALL_FULL_DATADIR}/xolvan/sample)
set(XOLVAN_MAN_DOC_DIR ${CMAKE_INSTALL_FULL_DATADIR}/doc/xolvan)
set(man_pages)
foreach(page xolvan xolvan-console xolvan-area)
  configure_file(${PROJECT_SOURCE_DIR}/docs/man/${page}.1.in ${PROJECT_BINARY_DIR}/man/${page}.1
                 @ONLY)
  list(APPEND man_pages ${PROJECT_BINARY_DIR}/man/${page}.1)
endforeach()
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The cell font is built into the desktop program; its licence must travel with it.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/area-format.md
              ${PROJECT_SOURCE_DIR}/resources/OFL-Terminus.txt
        DESTINATION ${doc_dir})

# Qt's Dutch texts for its own dialogs travel with the program for systems that lack them.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core)
set(qt_dutch ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}/qtbase_nl.qm)
set(XOLVAN_INSTALLS_QT_DUTCH OFF)
if(EXISTS ${qt_dutch})
  install(FILES ${qt_dutch} DESTINATION ${XOLVAN_INSTALL_DATADIR}/translations)
  set(XOLVAN_INSTALLS_QT_DUTCH ON)
else()
  message(WARNING "${qt_dutch} is missing (package qt6-translations-l10n): Qt's own dialogs of "
                  "the installed program speak Dutch only where the system has that file")
endif()

set(CPACK_PACKAGE_NAME xolvan)
set(CPACK_PACKAGE_VENDOR "Xolvan")
if(NOT CPACK_PACKAGE_CONTACT)
  set(CPACK_PACKAGE_CONTACT "Xolvan developers")
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "railway signal box simulator in a Dutch setting")
# CPack puts the summary on the first line, above this text.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Xolvan lets you play the signaller of a Dutch railway area: set and cancel
routes on track diagrams, throw and block points, keep the train describer
right, let process plans set routes from the timetable, and answer drivers
and the repair service on the telephone. Meanwhile it simulates the railway:
trains run to the timetable with traction and braking physics, and points,
signals, sections and trains fail. Everything the player sees is Dutch.
.
The package holds the desktop program xolvan, the console program
xolvan-console, the area tool xolvan-area and the sample area Vennebroek.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The package installs where the build was configured to (./dev package: /usr), so that the
# manual pages name the right folders.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
# The libraries the programs link decide the dependencies; dpkg-shlibdeps (dpkg-dev) finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
