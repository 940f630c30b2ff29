# The install's POSIX part and two Debian packages: quillbox (program, man
# page, completion) and libquillbox-dev (static library, headers, CMake and
# pkg-config files). Configured with -DCMAKE_INSTALL_PREFIX=/usr, as Debian's
# own builds are, the library and its files go to the multiarch directory
# (lib/x86_64-linux-gnu), where a cross build's pkg-config looks for them.
set(QUILLBOX_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
set(QUILLBOX_COMPLETION_DIR ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
set(QUILLBOX_DEBIAN_DIR ${PROJECT_BINARY_DIR}/debian)
set(QUILLBOX_DEBIAN_RELEASE 1)
set(QUILLBOX_DEBIAN_VERSION ${PROJECT_VERSION}-${QUILLBOX_DEBIAN_RELEASE})

# The .pc file finds its prefix from its own place, so that a staged or
# relocated install works as well as one under the configured prefix.
file(RELATIVE_PATH QUILLBOX_PC_TO_PREFIX /${QUILLBOX_PKGCONFIG_DIR} /)
string(REGEX REPLACE "/$" "" QUILLBOX_PC_TO_PREFIX "${QUILLBOX_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/quillbox.pc.in ${PROJECT_BINARY_DIR}/quillbox.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/quillbox.pc DESTINATION ${QUILLBOX_PKGCONFIG_DIR} COMPONENT dev)

install(FILES ${PROJECT_SOURCE_DIR}/completion/quillbox.bash DESTINATION ${QUILLBOX_COMPLETION_DIR}
        RENAME quillbox COMPONENT cli)

# The man page and the Debian changelog are installed compressed, with no
# name or time stamp in the gzip header: with SOURCE_DATE_EPOCH set, two
# builds of one tree give the same packages.
find_program(QUILLBOX_GZIP gzip REQUIRED)
function(quillbox_gzip_file source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${QUILLBOX_GZIP} -9n -c ${source} > ${output}
    DEPENDS ${source} VERBATIM)
endfunction()

# The changelog's one entry is this version. Its date is the build's:
# SOURCE_DATE_EPOCH, when set, fixes it, as it fixes the packages' file times.
string(TIMESTAMP QUILLBOX_DEBIAN_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in
  ${QUILLBOX_DEBIAN_DIR}/changelog.Debian @ONLY)
quillbox_gzip_file(${QUILLBOX_DEBIAN_DIR}/changelog.Debian ${QUILLBOX_DEBIAN_DIR}/changelog.Debian.gz)
quillbox_gzip_file(${PROJECT_SOURCE_DIR}/doc/quillbox.1 ${QUILLBOX_DEBIAN_DIR}/quillbox.1.gz)
add_custom_target(quillbox_debian_files ALL
  DEPENDS ${QUILLBOX_DEBIAN_DIR}/changelog.Debian.gz ${QUILLBOX_DEBIAN_DIR}/quillbox.1.gz)

install(FILES ${QUILLBOX_DEBIAN_DIR}/quillbox.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT cli)

# Each package carries its copyright, its changelog and its lintian overrides
# under its own name. They belong to the packages only: an install of
# everything leaves them out.
set(CPACK_DEBIAN_CLI_PACKAGE_NAME quillbox)
set(CPACK_DEBIAN_DEV_PACKAGE_NAME libquillbox-dev)
foreach(component IN ITEMS cli dev)
  string(TOUPPER ${component} upper)
  set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright
                ${QUILLBOX_DEBIAN_DIR}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component} EXCLUDE_FROM_ALL)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${package}
          COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

# A stripped install (cpack, cmake --install --strip) also takes the
# compiler's notes out of the program and the static library, as Debian's
# own packages do.
function(quillbox_strip_notes target directory component)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug --remove-section=.comment
                              --remove-section=.note --enable-deterministic-archives
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${directory}/$<TARGET_FILE_NAME:${target}>\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()" COMPONENT ${component})
endfunction()
quillbox_strip_notes(quillbox ${CMAKE_INSTALL_BINDIR} cli)
quillbox_strip_notes(quillbox_profile ${CMAKE_INSTALL_LIBDIR} dev)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli dev)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QUILLBOX_DEBIAN_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SOURCE quillbox)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
# The first line of a description is the package's summary; the lines after
# it are at most 80 characters wide.
set(CPACK_DEBIAN_CLI_DESCRIPTION "read and edit INI files from shell scripts
Quillbox reads and edits INI files (profiles) from batch files and shell
scripts. One run carries out one command: read a key, write it in one of
several modes, delete or comment out keys and sections, edit a list value,
clean a profile up or merge one profile into another. The exit status tells
the script what happened.")
set(CPACK_DEBIAN_DEV_DESCRIPTION "Quillbox profile engine: static library and headers
The C++ library that the quillbox program is built on: it reads INI files
and rewrites them safely: a profile always holds either its complete old or
its complete new contents. Use it with find_package(Quillbox) or pkg-config
quillbox.")

# A Debian package installs into /usr: cpack warns when the build was
# configured for another prefix, whose library directory is not Debian's.
set(CPACK_QUILLBOX_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/debian/cpack_checks.cmake)
