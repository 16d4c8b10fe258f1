# Makes each package cpack is set up for in BUILD and checks that it holds
# exactly the programs, the manual pages, the licence, the README, the
# example file and (but on Windows) the shell completions, where they
# belong, under the name its system gives such packages; then makes the
# source package and checks that it holds the sources and no build output
# (in a git tree, exactly the files git tracks):
#   cmake -DBUILD=... -DCPACK=... -DSTAGE=... -DEXE=... -DSOURCE=... -P check_packages.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
include(${BUILD}/CPackConfig.cmake)

# The files of the sorted listing `listing` (a tar's), directories dropped.
function(files_of listing out)
  string(REPLACE "\n" ";" entries "${listing}")
  set(files)
  foreach(entry IN LISTS entries)
    if(entry AND NOT entry MATCHES "/$")
      list(APPEND files ${entry})
    endif()
  endforeach()
  list(SORT files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

if(EXE)
  # Windows: plain manual pages with HTML copies, the README as text, and
  # the licence as it is.
  set(payload bin/vintrell${EXE} bin/vintrell-export${EXE} bin/vintrell-import${EXE}
              share/man/man1/vintrell.1 share/man/man1/vintrell-export.1
              share/man/man1/vintrell-import.1 share/doc/vintrell/LICENSE
              share/doc/vintrell/README.txt share/doc/vintrell/vintrell.1.html
              share/doc/vintrell/vintrell-export.1.html share/doc/vintrell/vintrell-import.1.html
              share/doc/vintrell/examples/forums.db)
else()
  set(payload bin/vintrell bin/vintrell-export bin/vintrell-import
              share/man/man1/vintrell.1.gz share/man/man1/vintrell-export.1.gz
              share/man/man1/vintrell-import.1.gz
              share/doc/vintrell/copyright share/doc/vintrell/changelog.gz
              share/doc/vintrell/README.md.gz share/doc/vintrell/examples/forums.db
              share/bash-completion/completions/vintrell
              share/bash-completion/completions/vintrell-export
              share/bash-completion/completions/vintrell-import
              share/zsh/vendor-completions/_vintrell share/zsh/vendor-completions/_vintrell-export
              share/zsh/vendor-completions/_vintrell-import
              share/fish/vendor_completions.d/vintrell.fish
              share/fish/vendor_completions.d/vintrell-export.fish
              share/fish/vendor_completions.d/vintrell-import.fish)
endif()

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
    get_filename_component(name "${package}" NAME)
    if(NOT name MATCHES "^vintrell_${CPACK_PACKAGE_VERSION}_[a-z0-9]+\\.deb$")
      message(FATAL_ERROR "the .deb is named ${name}, not as Debian names packages")
    endif()
    # The Depends dpkg-shlibdeps found: the C library at the version its
    # symbols need, and each format's library when the build has it.
    execute_process(COMMAND dpkg-deb --field ${package} Depends OUTPUT_VARIABLE depends)
    set(needed "libc6 \\(>= ")
    if(HAVE_SQLITE)
      list(APPEND needed "libsqlite3-0 \\(>= ")
    endif()
    if(HAVE_XLSX)
      list(APPEND needed "libxlsxwriter[0-9]+ \\(>= ")
    endif()
    foreach(library IN LISTS needed)
      if(NOT depends MATCHES "(^|, )${library}")
        message(FATAL_ERROR "the .deb's Depends (${depends}) lack ${library}")
      endif()
    endforeach()
    execute_process(COMMAND dpkg-deb --fsys-tarfile ${package}
                    OUTPUT_FILE ${STAGE}/${generator}/data.tar RESULT_VARIABLE listed)
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${STAGE}/${generator}/data.tar
                    OUTPUT_VARIABLE listing RESULT_VARIABLE listed)
    foreach(file IN LISTS payload ITEMS share/lintian/overrides/vintrell)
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
  files_of("${listing}" files)
  list(SORT expected)
  if(NOT files STREQUAL expected)
    message(FATAL_ERROR "${generator} package ${package} holds\n  ${files}\nnot\n  ${expected}")
  endif()
  message(STATUS "${generator}: ${package} holds the programs and their docs")
endforeach()

execute_process(COMMAND ${CPACK} --config ${BUILD}/CPackSourceConfig.cmake -B ${STAGE}/source
                RESULT_VARIABLE made OUTPUT_VARIABLE made_output ERROR_VARIABLE made_output)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "the source package failed:\n${made_output}")
endif()
include(${BUILD}/CPackSourceConfig.cmake)
file(GLOB package ${STAGE}/source/${CPACK_SOURCE_PACKAGE_FILE_NAME}.tar.gz)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${package}
                OUTPUT_VARIABLE listing RESULT_VARIABLE listed)
if(NOT listed EQUAL 0 OR NOT package)
  message(FATAL_ERROR "cannot list the source package in ${STAGE}/source")
endif()
files_of("${listing}" files)
set(top ${CPACK_SOURCE_PACKAGE_FILE_NAME})
foreach(wanted CMakeLists.txt LICENSE README.md packaging/changelog examples/forums.db)
  if(NOT "${top}/${wanted}" IN_LIST files)
    message(FATAL_ERROR "the source package ${package} lacks ${wanted}")
  endif()
endforeach()
# Build folders (this one too, when it is inside the sources), git's files
# and the npm packages of the browser tests.
foreach(file IN LISTS files)
  if(file MATCHES "^${top}/(build[^/]*/|\\.git(/|$)|(.*/)?node_modules/|CMakeCache\\.txt$)"
     OR file MATCHES "/CMakeFiles/")
    message(FATAL_ERROR "the source package ${package} holds ${file}")
  endif()
endforeach()
# Sources that git keeps: exactly the files it tracks (those still there),
# whatever else lies in the tree.
find_program(git_program git)
if(git_program)
  execute_process(COMMAND ${git_program} rev-parse --show-prefix WORKING_DIRECTORY ${SOURCE}
                  RESULT_VARIABLE in_git OUTPUT_VARIABLE prefix ERROR_QUIET
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${git_program} -c core.quotePath=false ls-files
                  WORKING_DIRECTORY ${SOURCE}
                  RESULT_VARIABLE tracked_listed OUTPUT_VARIABLE tracked ERROR_QUIET)
  if(in_git EQUAL 0 AND prefix STREQUAL "" AND tracked_listed EQUAL 0)
    string(REPLACE "\n" ";" tracked "${tracked}")
    set(expected)
    foreach(file IN LISTS tracked)
      if(file AND EXISTS "${SOURCE}/${file}")
        list(APPEND expected "${top}/${file}")
      endif()
    endforeach()
    # A file in the middle of a merge is listed once for each side.
    list(REMOVE_DUPLICATES expected)
    list(SORT expected)
    if(NOT files STREQUAL expected)
      set(extra ${files})
      list(REMOVE_ITEM extra ${expected})
      set(missing ${expected})
      list(REMOVE_ITEM missing ${files})
      message(FATAL_ERROR "the source package ${package} is not what git tracks:\n"
                          "  not tracked: ${extra}\n  left out: ${missing}")
    endif()
  endif()
endif()
list(LENGTH files count)
message(STATUS "source: ${package} holds ${count} files and no build output")
file(REMOVE_RECURSE ${STAGE})
