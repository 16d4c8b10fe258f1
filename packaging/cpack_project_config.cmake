# Read by cpack once per generator: the .deb also takes the files only a
# Debian package has (lintian's overrides), installed beside the programs.
if(CPACK_GENERATOR STREQUAL "DEB")
  list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 build_dir)
  list(APPEND CPACK_INSTALL_CMAKE_PROJECTS "${build_dir}" vintrell debian /)
endif()
