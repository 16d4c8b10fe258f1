# Makes each package cpack is set up for in BUILD and checks that it holds
# exactly the programs and the manual pages, where they belong:
#   cmake -DBUILD=... -DCPACK=... -DSTAGE=... -DEXE=... -P check_packages.cmake
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
include(${BUILD}/CPackConfig.cmake)

set(payload bin/vintrell${EXE} bin/vintrell-export${EXE}
            share/man/man1/vintrell.1 share/man/man1/vintrell-export.1)

foreach(generator IN LISTS CPACK_GENERATOR)
  execute_process(COMMAND ${CPACK} -G ${generator} --config ${BUILD}/CPackConfig.cmake
                          -B ${STAGE}/${generator}
                  RESULT_VARIABLE made OUTPUT_VARIABLE made_output ERROR_VARIABLE made_output)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "cpack -G ${generator} failed:\n${made_output}")
  endif()
  set(expected)
  if(generator STREQUAL "DEB")
    file(GLOB package ${STAGE}/${generator}/*.deb)
    execute_process(COMMAND dpkg-deb --fsys-tarfile ${package}
                    OUTPUT_FILE ${STAGE}/${generator}/data.tar RESULT_VARIABLE listed)
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${STAGE}/${generator}/data.tar
                    OUTPUT_VARIABLE listing RESULT_VARIABLE listed)
    foreach(file IN LISTS payload)
      list(APPEND expected "./usr/${file}")
    endforeach()
  else()
    if(generator STREQUAL "TGZ")
      set(extension tar.gz)
    else()
      set(extension zip)
    endif()
    file(GLOB package ${STAGE}/${generator}/*.${extension})
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${package}
                    OUTPUT_VARIABLE listing RESULT_VARIABLE listed)
    foreach(file IN LISTS payload)
      list(APPEND expected "${CPACK_PACKAGE_FILE_NAME}/${file}")
    endforeach()
  endif()
  if(NOT listed EQUAL 0 OR NOT package)
    message(FATAL_ERROR "cannot list the ${generator} package in ${STAGE}/${generator}")
  endif()
  # Files only: directories end in "/".
  string(REPLACE "\n" ";" entries "${listing}")
  set(files)
  foreach(entry IN LISTS entries)
    if(entry AND NOT entry MATCHES "/$")
      list(APPEND files ${entry})
    endif()
  endforeach()
  list(SORT files)
  list(SORT expected)
  if(NOT files STREQUAL expected)
    message(FATAL_ERROR "${generator} package ${package} holds\n  ${files}\nnot\n  ${expected}")
  endif()
  message(STATUS "${generator}: ${package} holds the programs and the manual pages")
endforeach()
file(REMOVE_RECURSE ${STAGE})
