# Writes OUTPUT, a text file with CR LF line ends, from SOURCE: with GROFF
# set, SOURCE is a man page rendered as plain text (no bold, underline or
# escape sequences), in its Windows form (the register "windows" set to 1);
# without it, SOURCE is taken as it is.
# Usage: cmake -DSOURCE=FILE -DOUTPUT=FILE [-DGROFF=PROGRAM] -P windows_text.cmake
if(GROFF)
  execute_process(COMMAND ${GROFF} -man -Tutf8 -rwindows=1 -P-c -P-b -P-u ${SOURCE}
                  OUTPUT_VARIABLE text COMMAND_ERROR_IS_FATAL ANY)
else()
  file(READ ${SOURCE} text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
