# The shell completions of the programs, for bash, zsh and fish: written at
# build time by vintrell_make_completions from the programs' own option
# tables (src/completion), and installed where each shell looks for a
# package's completions. Only a native build can run the tool, and only a
# POSIX host has these shells: the cross builds have none.
add_executable(vintrell_make_completions src/completion/make_completions.cpp)
target_link_libraries(vintrell_make_completions PRIVATE
  vintrell_completion vintrell_lister vintrell_export vintrell_import)

# The tool names the files (one per program and shell); the stamp stands
# for them all.
set(VINTRELL_COMPLETIONS_DIR ${PROJECT_BINARY_DIR}/completions)
add_custom_command(OUTPUT ${VINTRELL_COMPLETIONS_DIR}/written
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${VINTRELL_COMPLETIONS_DIR}/bash
    ${VINTRELL_COMPLETIONS_DIR}/zsh ${VINTRELL_COMPLETIONS_DIR}/fish
  COMMAND vintrell_make_completions ${VINTRELL_COMPLETIONS_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${VINTRELL_COMPLETIONS_DIR}/written
  DEPENDS vintrell_make_completions
  COMMENT "Writing the shell completions from the option tables"
  VERBATIM)
add_custom_target(vintrell_completions ALL DEPENDS ${VINTRELL_COMPLETIONS_DIR}/written)

install(DIRECTORY ${VINTRELL_COMPLETIONS_DIR}/bash/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT programs)
install(DIRECTORY ${VINTRELL_COMPLETIONS_DIR}/zsh/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions COMPONENT programs)
install(DIRECTORY ${VINTRELL_COMPLETIONS_DIR}/fish/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d COMPONENT programs)
