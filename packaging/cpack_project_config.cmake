# Read by cpack once per generator: the .deb also takes the files only a
# Debian package has (lintian's overrides), installed beside the programs.
if(CPACK_GENERATOR STREQUAL "DEB")
  list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 build_dir)
  list(APPEND CPACK_INSTALL_CMAKE_PROJECTS "${build_dir}" vintrell debian /)
endif()

# The source package (only its configuration names directories to copy)
# holds what git tracks: everything git does not, a build tree of any name,
# notes, an editor's folders, is left out. Sources without git keep the
# patterns the build set.
if(CPACK_INSTALLED_DIRECTORIES)
  list(GET CPACK_INSTALLED_DIRECTORIES 0 source_dir)
  find_program(git_program git)
  if(git_program)
    # Untracked files and folders, one a line. What a pattern cannot say
    # exactly is read as any one byte: an escape of a name git quotes (one
    # with a quote, a backslash or a control character), and the ; [ ] that
    # would split a CMake list elsewhere (a TAB until then, which only a
    # quoted name holds).
    # Only sources that are a work tree of their own: sources unpacked
    # inside another's would be all untracked there.
    execute_process(COMMAND ${git_program} rev-parse --show-prefix
                    WORKING_DIRECTORY ${source_dir}
                    RESULT_VARIABLE in_git OUTPUT_VARIABLE prefix ERROR_QUIET
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(
      COMMAND ${git_program} -c core.quotePath=false ls-files --others --directory
      WORKING_DIRECTORY ${source_dir}
      RESULT_VARIABLE listed OUTPUT_VARIABLE untracked ERROR_QUIET)
    if(in_git EQUAL 0 AND prefix STREQUAL "" AND listed EQUAL 0)
      string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" source_pattern "${source_dir}")
      string(REGEX REPLACE "[][;]" "\t" untracked "${untracked}")
      string(REPLACE "\n" ";" untracked "${untracked}")
      foreach(name IN LISTS untracked)
        if(name STREQUAL "")
          continue()
        endif()
        if(name MATCHES "^\"(.*)\"$")
          string(REGEX REPLACE "\\\\([0-7][0-7][0-7]|.)" "\t" name "${CMAKE_MATCH_1}")
        endif()
        string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" pattern "${name}")
        string(REPLACE "\t" "." pattern "${pattern}")
        if(pattern MATCHES "/$")
          string(REGEX REPLACE "/$" "(/|$)" pattern "${pattern}")
        else()
          string(APPEND pattern "$")
        endif()
        list(APPEND CPACK_IGNORE_FILES "^${source_pattern}/${pattern}")
      endforeach()
    endif()
  endif()
endif()
