# Installs the browser tests' npm packages, as the lock file pins them, into
# FOLDER (which holds copies of package.json and package-lock.json), and
# again only once the lock file has changed.
#
#   cmake -DNPM=npm -DFOLDER=DIR -P install_test_packages.cmake
if(NOT NPM)
  message(FATAL_ERROR "npm was not found: the browser tests install their packages with it")
endif()
set(installed_lock ${FOLDER}/node_modules/.installed-package-lock.json)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E compare_files ${FOLDER}/package-lock.json ${installed_lock}
  RESULT_VARIABLE lock_changed OUTPUT_QUIET ERROR_QUIET)
if(lock_changed)
  execute_process(COMMAND ${NPM} ci --no-audit --no-fund --loglevel=error
    WORKING_DIRECTORY ${FOLDER} COMMAND_ERROR_IS_FATAL ANY)
  file(COPY_FILE ${FOLDER}/package-lock.json ${installed_lock})
endif()
