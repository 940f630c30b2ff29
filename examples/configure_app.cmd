@echo off
rem Configures an application's profile with quillbox and checks the exit
rem status of every step, as configure_app.sh does in a shell. quillbox ends
rem with 1 when it found or did something and with 0 when not (the reverse
rem of the usual convention; the README's table gives what 1 and 0 mean for
rem each command), and with 3, 4 or 5 for a wrong command line, so each step
rem names the status it expects. "if errorlevel 1" is true for
rem every status from 1 up: compare the number, "if %errorlevel% equ 1".
rem Usage: configure_app.cmd PROFILE   (runs quillbox.exe from PATH, or %QUILLBOX%)
rem Plain cmd syntax only (no "&&", "||", pipes or delayed expansion), which
rem Wine's cmd runs as Windows' does.
setlocal
if not defined QUILLBOX set "QUILLBOX=quillbox.exe"
if "%~1"=="" (
  >&2 echo usage: %~nx0 PROFILE
  exit /b 2
)
set "ini=%~1"
set "failures=0"
rem Scratch files: a captured value, a value for standard input, a response file.
set "scratch=%TEMP%\configure_app-%RANDOM%-%RANDOM%"
mkdir "%scratch%"
if not exist "%scratch%\" (
  >&2 echo configure_app: cannot create %scratch%
  exit /b 2
)

rem The window: plain values, a quoted title, and a value that begins with
rem "-", which goes through standard input.
call :expect 1 write "%ini%" Window Width 1024
call :expect 1 write "%ini%" Window Height 768
call :expect 1 write_quoted "%ini%" Window Title "Quillbox demo, configured"
>"%scratch%\left.txt" echo -20
call :expect 1 write "%ini%" Window Left - <"%scratch%\left.txt"

rem The plugin list: add one, add one that is there already (the list is
rem written back all the same), remove one.
call :expect 1 add_to_list "%ini%" Paths Plugins spell
call :expect 1 add_to_list "%ini%" Paths Plugins NET
call :expect 1 remove_from_list "%ini%" Paths Plugins ui

rem A section of its own, written only when the pair is not there yet.
call :expect 1 write_pair "%ini%" Network Proxy none
call :expect 1 write_pair "%ini%" Network Proxy none

rem A key that goes away: delete ends with 0 on an existing profile.
call :expect 1 write "%ini%" Window Obsolete yes
call :expect 0 delete "%ini%" Window Obsolete

rem The same kind of step from a response file, one word a line.
set "response=%scratch%\response.txt"
>"%response%" echo write
>>"%response%" echo %ini%
>>"%response%" echo Network
>>"%response%" echo Timeout
>>"%response%" echo 30
call :expect 1 "@%response%"

rem Mistakes are reported, and change nothing.
call :expect 3 frobnicate "%ini%" Window Width 1
call :expect 4 write "%ini%" Window Width
call :expect 5 "@%ini%.no-such-response-file"

rem A double quote cannot stand inside an operand of call: the title's
rem quotes are given as ' here.
call :value_is Window Width 1024
call :value_is Window Height 768
call :value_is Window Title "'Quillbox demo, configured'"
call :value_is Window Left -20
call :value_is Window Obsolete
call :value_is Paths Plugins "core,net,spell"
call :value_is Network Proxy none
call :value_is Network Timeout 30

rmdir /s /q "%scratch%"
if %failures% neq 0 (
  >&2 echo configure_app: %failures% step^(s^) went wrong
  exit /b 1
)
echo configure_app: %ini% configured
exit /b 0

rem expect STATUS COMMAND OPERAND...: runs quillbox and complains unless it
rem ends with STATUS. %* does not shift, so the status is cut off its front.
:expect
set "want=%~1"
set "words=%*"
set "words=%words:* =%"
"%QUILLBOX%" %words%
set "status=%errorlevel%"
if %status% neq %want% call :complain 'quillbox %words%' ended with %status%, expected %want%
exit /b 0

rem value_is SECTION KEY [VALUE]: reads the key, prints it, and complains
rem unless it holds VALUE (no VALUE: unless the key is missing or empty).
rem for /f skips an empty line, which leaves "value" undefined. Double
rem quotes in the value compare as ', which keeps "if" whole.
:value_is
set "value="
"%QUILLBOX%" read "%ini%" %1 %2 >"%scratch%\value.txt"
set "status=%errorlevel%"
for /f "usebackq delims=" %%v in ("%scratch%\value.txt") do set "value=%%v"
set "want=1"
if "%~3"=="" set "want=0"
if %status% neq %want% call :complain read of %1/%2 ended with %status%, expected %want%
if not defined value (
  echo %1/%2 = ^(none^)
  if not "%~3"=="" call :complain %1/%2 is empty, expected %~3
  exit /b 0
)
echo %1/%2 = %value%
set "value=%value:"='%"
if not "%value%"=="%~3" call :complain %1/%2 holds %value%, expected %~3
exit /b 0

rem complain TEXT...: reports a step that went wrong and counts it.
:complain
>&2 echo configure_app: %*
set /a failures+=1
exit /b 0
