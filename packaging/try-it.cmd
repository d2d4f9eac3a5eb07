@echo off
rem Kalvor without the CAD host: the stand-in host of this folder runs the
rem plug-in (..\kalvor.dll) three times in each of two folders, "card A" and
rem "card B", as two configurations would, then kalvor-report compares them.
rem The stand-in draws nothing: each of its host calls takes the time it is
rem told, the rotations and the switch to shaded display a little less for
rem card B. Every run appends to Kalvor.log and Kalvor.runs.jsonl in its
rem folder, so a second start adds three more runs to each.
setlocal
cd /d "%~dp0"
rem Each step's errorlevel is tested on a line of its own, as every cmd
rem sets it for builtins too.
call :runs "card A" 50 120
if errorlevel 1 goto failed
call :runs "card B" 40 100
if errorlevel 1 goto failed
echo.
..\kalvor-report.exe --label "card A=card A\Kalvor.log" --label "card B=card B\Kalvor.log"
set status=%errorlevel%
goto end

rem :runs FOLDER ROTATE_MS SWITCH_MS: three runs in FOLDER, with the sample
rem Kalvor.ini unless the folder has one of its own.
:runs
if not exist "%~1" mkdir "%~1"
if not exist "%~1\Kalvor.ini" copy ..\Kalvor.ini "%~1\" >nul
if not exist "%~1\Kalvor.ini" (
  echo try-it: cannot write into "%cd%\%~1"; unpack the zip into a folder of your own.
  exit /b 1
)
set spend=--spend open=300 --spend zoom=20 --spend rotate=%2 --spend visualize=%3 --spend regenerate=80
pushd "%~1"
for /l %%r in (1,1,3) do (
  echo %~1: run %%r of 3
  ..\kalvor-standin.exe --file "C:\Models\gearbox.prt" %spend% ..\..\kalvor.dll >nul
  if errorlevel 1 (
    echo try-it: the stand-in host failed; its message is above.
    popd
    exit /b 1
  )
)
popd
exit /b 0

:failed
set status=1

:end
rem Started by a double-click (cmd /c), the window would close with the
rem script; from a command prompt it stays.
for %%a in (%cmdcmdline%) do if /i "%%~a"=="/c" pause
exit /b %status%
