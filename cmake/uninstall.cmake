# Removes the files the last install of a build put in place, as its
# install_manifest.txt lists them, under DESTDIR when it is set:
#   cmake -DMANIFEST=.../install_manifest.txt -DDOCDIR=share/doc/vintrell -P uninstall.cmake
# Folders stay, but for the package's own documentation folder and those in
# it once they are empty: the others (bin, man1) are shared with other
# programs.
cmake_minimum_required(VERSION 3.25)
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} is missing (cmake --install writes it)")
endif()
file(STRINGS "${MANIFEST}" installed)
set(own_folders)
foreach(file IN LISTS installed)
  set(path "$ENV{DESTDIR}${file}")
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    message(STATUS "Removing ${path}")
    file(REMOVE "${path}")
    if(EXISTS "${path}" OR IS_SYMLINK "${path}")
      message(FATAL_ERROR "Cannot remove ${path}")
    endif()
  else()
    message(STATUS "Already gone: ${path}")
  endif()
  # The documentation folder and those inside it (examples).
  get_filename_component(folder "${path}" DIRECTORY)
  while(folder MATCHES "/${DOCDIR}(/.*)?$")
    list(APPEND own_folders "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES own_folders)
# Inner folders first: each sorts after the folder that holds it.
list(SORT own_folders)
list(REVERSE own_folders)
foreach(folder IN LISTS own_folders)
  file(GLOB left "${folder}/*")
  if(IS_DIRECTORY "${folder}" AND NOT left)
    message(STATUS "Removing ${folder}")
    file(REMOVE_RECURSE "${folder}")
  endif()
endforeach()
