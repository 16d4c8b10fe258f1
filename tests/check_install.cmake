# Installs the build into a scratch DESTDIR under a chosen prefix, checks
# that the programs, pages, licence and shell completions land where they
# belong, then runs the uninstall target and checks that they are gone
# again, with the folders other programs share left in place. The build's
# own install manifest (of an install the user made) is put back
# afterwards.
#   cmake -DBUILD=... -DSTAGE=... -DEXE=... -P check_install.cmake
cmake_minimum_required(VERSION 3.25)
set(manifest ${BUILD}/install_manifest.txt)
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
if(EXISTS ${manifest})
  file(RENAME ${manifest} ${STAGE}/users-manifest.txt)
endif()
set(ENV{DESTDIR} ${STAGE}/root)
set(prefix ${STAGE}/root/opt/vintrell)

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix /opt/vintrell
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(EXE)
  set(files bin/vintrell${EXE} bin/vintrell-export${EXE} bin/vintrell-import${EXE}
            share/man/man1/vintrell.1 share/man/man1/vintrell-export.1
            share/man/man1/vintrell-import.1 share/doc/vintrell/LICENSE
            share/doc/vintrell/README.txt share/doc/vintrell/vintrell.1.html
            share/doc/vintrell/vintrell-export.1.html share/doc/vintrell/vintrell-import.1.html
            share/doc/vintrell/examples/forums.db)
else()
  set(files bin/vintrell bin/vintrell-export bin/vintrell-import share/man/man1/vintrell.1.gz
            share/man/man1/vintrell-export.1.gz share/man/man1/vintrell-import.1.gz
            share/doc/vintrell/copyright
            share/doc/vintrell/changelog.gz share/doc/vintrell/README.md.gz
            share/doc/vintrell/examples/forums.db
            share/bash-completion/completions/vintrell
            share/bash-completion/completions/vintrell-export
            share/bash-completion/completions/vintrell-import
            share/zsh/vendor-completions/_vintrell share/zsh/vendor-completions/_vintrell-export
            share/zsh/vendor-completions/_vintrell-import
            share/fish/vendor_completions.d/vintrell.fish
            share/fish/vendor_completions.d/vintrell-export.fish
            share/fish/vendor_completions.d/vintrell-import.fish)
endif()
set(failure)
if(NOT installed EQUAL 0)
  set(failure "install failed")
endif()
foreach(file IN LISTS files)
  if(NOT failure AND NOT EXISTS ${prefix}/${file})
    set(failure "missing after install: ${file}")
  endif()
endforeach()

if(NOT failure)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target uninstall
                  RESULT_VARIABLE uninstalled OUTPUT_VARIABLE uninstall_output
                  ERROR_VARIABLE uninstall_output)
  file(GLOB_RECURSE left RELATIVE ${prefix} ${prefix}/*)
  if(NOT uninstalled EQUAL 0)
    set(failure "uninstall failed:\n${uninstall_output}")
  elseif(left)
    set(failure "left after uninstall: ${left}")
  elseif(EXISTS ${prefix}/share/doc/vintrell OR NOT IS_DIRECTORY ${prefix}/share/man/man1)
    set(failure "uninstall should remove share/doc/vintrell, and only that folder")
  endif()
endif()

file(REMOVE ${manifest})
if(EXISTS ${STAGE}/users-manifest.txt)
  file(RENAME ${STAGE}/users-manifest.txt ${manifest})
endif()
file(REMOVE_RECURSE ${STAGE})
if(failure)
  message(FATAL_ERROR "${failure}")
endif()
