# Read by cpack before it builds a package (CPACK_PROJECT_CONFIG_FILE).
# The Debian packages install into /usr, and only a build configured for /usr
# puts the library, its CMake package and its .pc file where Debian's tools
# look for them.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_QUILLBOX_INSTALL_PREFIX MATCHES "^/usr/?$")
  message(WARNING "The build is configured for ${CPACK_QUILLBOX_INSTALL_PREFIX}: configure it "
                  "with -DCMAKE_INSTALL_PREFIX=/usr for Debian packages with Debian's library "
                  "directory.")
endif()
