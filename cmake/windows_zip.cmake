# The install's Windows part and a ZIP for users of the program,
# quillbox-VERSION-win64.zip: one folder with quillbox.exe, README.txt and
# the manual as plain text, quillbox.txt, both with CR LF line ends.
set(QUILLBOX_WINDOWS_DIR ${PROJECT_BINARY_DIR}/windows)
set(QUILLBOX_WINDOWS_TEXT ${CMAKE_CURRENT_LIST_DIR}/windows_text.cmake)
# groff runs on the build machine, whatever the target.
find_program(QUILLBOX_GROFF groff REQUIRED)

add_custom_command(OUTPUT ${QUILLBOX_WINDOWS_DIR}/README.txt
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/README.md
          -DOUTPUT=${QUILLBOX_WINDOWS_DIR}/README.txt -P ${QUILLBOX_WINDOWS_TEXT}
  DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${QUILLBOX_WINDOWS_TEXT} VERBATIM)
add_custom_command(OUTPUT ${QUILLBOX_WINDOWS_DIR}/quillbox.txt
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/doc/quillbox.1
          -DOUTPUT=${QUILLBOX_WINDOWS_DIR}/quillbox.txt -DGROFF=${QUILLBOX_GROFF}
          -P ${QUILLBOX_WINDOWS_TEXT}
  DEPENDS ${PROJECT_SOURCE_DIR}/doc/quillbox.1 ${QUILLBOX_WINDOWS_TEXT} VERBATIM)
add_custom_target(quillbox_windows_texts ALL
  DEPENDS ${QUILLBOX_WINDOWS_DIR}/README.txt ${QUILLBOX_WINDOWS_DIR}/quillbox.txt)
install(FILES ${QUILLBOX_WINDOWS_DIR}/README.txt ${QUILLBOX_WINDOWS_DIR}/quillbox.txt
        DESTINATION ${QUILLBOX_PROGRAM_DIR} COMPONENT cli)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(QUILLBOX_WINDOWS_ARCH win64)
else()
  set(QUILLBOX_WINDOWS_ARCH win32)
endif()
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME quillbox-${PROJECT_VERSION}-${QUILLBOX_WINDOWS_ARCH})
# One archive of the program's component: the library and its headers are
# for a cross build's find_package(Quillbox), through cmake --install.
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};cli;/")
