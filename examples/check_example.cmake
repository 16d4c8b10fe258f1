# Fails when examples/forums.db differs from what the generator writes now.
execute_process(COMMAND ${GENERATOR} ${FRESH} RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "the example generator failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SHIPPED} ${FRESH} RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "examples/forums.db is stale: rebuild it with vintrell_make_example")
endif()
