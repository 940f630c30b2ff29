# Install rules and packaging: the program, the engine library with its public
# header and a CMake package (find_package(Quillbox), Quillbox::profile) on
# every system; the rest of the install and the package are the system's own:
# cmake/debian_package.cmake (man page, completion, pkg-config file, two
# Debian packages) or cmake/windows_zip.cmake (a ZIP for users of the program).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QUILLBOX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Quillbox)

# Installed consumers include <quillbox/quillbox.hpp> or <quillbox/profile.h>
# and may link the library into shared objects of their own.
target_include_directories(quillbox_profile PUBLIC $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
target_compile_features(quillbox_profile INTERFACE cxx_std_17)
set_target_properties(quillbox_profile PROPERTIES EXPORT_NAME profile POSITION_INDEPENDENT_CODE ON)

# On Windows the program and its texts sit side by side at the top of the
# install, as a program folder unpacked from a ZIP does.
if(WIN32)
  set(QUILLBOX_PROGRAM_DIR .)
else()
  set(QUILLBOX_PROGRAM_DIR ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS quillbox RUNTIME DESTINATION ${QUILLBOX_PROGRAM_DIR} COMPONENT cli)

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

set(CPACK_PACKAGE_NAME quillbox)
set(CPACK_PACKAGE_VENDOR Quillbox)
set(CPACK_PACKAGE_CONTACT "Quillbox developers <dev@quillbox.invalid>")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/windows_zip.cmake)
else()
  include(${CMAKE_CURRENT_LIST_DIR}/debian_package.cmake)
endif()
include(CPack)

# The man page and the completion are checked with the other tests.
if(QUILLBOX_BUILD_TESTS)
  add_test(NAME install.man_page
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/man_page_test.sh ${PROJECT_SOURCE_DIR})
  add_test(NAME install.completion
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/completion_test.sh
                   ${PROJECT_SOURCE_DIR}/completion/quillbox.bash ${PROJECT_SOURCE_DIR})
endif()
