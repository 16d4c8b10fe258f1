# Renders a manual page as HTML with mandoc, for the Windows zip, whose
# users have no man:
#   cmake -DMANDOC=... -DPAGE=man/vintrell.1 -DOUTPUT=.../vintrell.1.html -P render_manual.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${MANDOC} -T html ${PAGE} OUTPUT_FILE ${OUTPUT}.new
                RESULT_VARIABLE rendered ERROR_VARIABLE errors)
if(NOT rendered EQUAL 0)
  file(REMOVE ${OUTPUT}.new)
  message(FATAL_ERROR "mandoc could not render ${PAGE}:\n${errors}")
endif()
file(RENAME ${OUTPUT}.new ${OUTPUT})
