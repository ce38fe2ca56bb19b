# Read by cpack before each generator runs. The Debian packages install under
# the build's prefix (cmake/DebianPackages.cmake), the archives unpack
# anywhere; each Debian package's description begins with its own synopsis,
# which CPack would put after the project's summary.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_PACKAGING_INSTALL_PREFIX "${CPACK_TAVREL_INSTALL_PREFIX}")
  unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
endif()
