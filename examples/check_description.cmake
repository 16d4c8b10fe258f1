# Fails when examples/forums.db differs from what vintrell-import makes of
# its description, examples/forums.json.
execute_process(COMMAND ${IMPORTER} -f json -o ${FRESH} ${DESCRIPTION} RESULT_VARIABLE made
                ERROR_VARIABLE said)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "vintrell-import refused examples/forums.json:\n${said}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SHIPPED} ${FRESH} RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "examples/forums.db is not what examples/forums.json describes: remake it "
                      "with vintrell-import -f json -o examples/forums.db examples/forums.json")
endif()
