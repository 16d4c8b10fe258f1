# Installs the build into a scratch DESTDIR under a chosen prefix and checks
# that the programs and pages land where they belong.
file(REMOVE_RECURSE ${STAGE})
set(ENV{DESTDIR} ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix /opt/vintrell
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "install failed")
endif()
foreach(file bin/vintrell bin/vintrell-export share/man/man1/vintrell.1
             share/man/man1/vintrell-export.1)
  if(NOT EXISTS ${STAGE}/opt/vintrell/${file})
    message(FATAL_ERROR "missing after install: ${file}")
  endif()
endforeach()
file(REMOVE_RECURSE ${STAGE})
