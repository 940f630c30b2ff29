# Install rules and packaging: the program, the engine library with its public
# header, a CMake package (find_package(Quillbox), Quillbox::profile), a
# pkg-config file, the man page, the bash completion, and a Debian package
# (two components: the program, and the library for developers).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QUILLBOX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Quillbox)
set(QUILLBOX_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
set(QUILLBOX_COMPLETION_DIR ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# Installed consumers include <quillbox/quillbox.hpp> or <quillbox/profile.h>
# and may link the library into shared objects of their own.
target_include_directories(quillbox_profile PUBLIC $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
target_compile_features(quillbox_profile INTERFACE cxx_std_17)
set_target_properties(quillbox_profile PROPERTIES EXPORT_NAME profile POSITION_INDEPENDENT_CODE ON)

install(TARGETS quillbox RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT cli)
install(FILES ${PROJECT_SOURCE_DIR}/doc/quillbox.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT cli)
install(FILES ${PROJECT_SOURCE_DIR}/completion/quillbox.bash DESTINATION ${QUILLBOX_COMPLETION_DIR}
        RENAME quillbox COMPONENT cli)

install(TARGETS quillbox_profile EXPORT QuillboxTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/quillbox
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT dev)
install(EXPORT QuillboxTargets NAMESPACE Quillbox:: FILE QuillboxTargets.cmake
        DESTINATION ${QUILLBOX_CMAKE_DIR} COMPONENT dev)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/QuillboxConfig.cmake.in
  ${PROJECT_BINARY_DIR}/QuillboxConfig.cmake INSTALL_DESTINATION ${QUILLBOX_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/QuillboxConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/QuillboxConfig.cmake
              ${PROJECT_BINARY_DIR}/QuillboxConfigVersion.cmake
        DESTINATION ${QUILLBOX_CMAKE_DIR} COMPONENT dev)

# The .pc file finds its prefix from its own place, so that a staged or
# relocated install works as well as one under the configured prefix.
file(RELATIVE_PATH QUILLBOX_PC_TO_PREFIX /${QUILLBOX_PKGCONFIG_DIR} /)
string(REGEX REPLACE "/$" "" QUILLBOX_PC_TO_PREFIX "${QUILLBOX_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/quillbox.pc.in ${PROJECT_BINARY_DIR}/quillbox.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/quillbox.pc DESTINATION ${QUILLBOX_PKGCONFIG_DIR} COMPONENT dev)

# Debian packages: quillbox (program, man page, completion) and
# libquillbox-dev (static library, header, CMake and pkg-config files).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillbox)
set(CPACK_PACKAGE_VENDOR Quillbox)
set(CPACK_PACKAGE_CONTACT "Quillbox developers <dev@quillbox.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli dev)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_CLI_PACKAGE_NAME quillbox)
set(CPACK_DEBIAN_DEV_PACKAGE_NAME libquillbox-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
# The first line of a description is the package's summary.
set(CPACK_DEBIAN_CLI_DESCRIPTION "read and edit INI files from shell scripts
Quillbox reads and edits INI files (profiles) from batch files and shell \
scripts. One run carries out one command; the exit status tells the script \
what happened.")
set(CPACK_DEBIAN_DEV_DESCRIPTION "Quillbox profile engine: static library and header
The C++ library that the quillbox program is built on: it reads INI files and \
rewrites them safely. Use it with find_package(Quillbox) or pkg-config quillbox.")
include(CPack)

# The man page and the completion are checked with the other tests.
if(QUILLBOX_BUILD_TESTS)
  add_test(NAME install.man_page
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/man_page_test.sh ${PROJECT_SOURCE_DIR})
  add_test(NAME install.completion
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/completion_test.sh
                   ${PROJECT_SOURCE_DIR}/completion/quillbox.bash ${PROJECT_SOURCE_DIR})
endif()
