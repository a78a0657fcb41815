@echo off
rem Makes the site of a GEDCOM file dropped onto this file, in a folder
rem beside it named after it with "-site", and opens it in the browser.
setlocal
if "%~1"=="" (
  echo Drop a GEDCOM file ^(.ged^) onto this file to make its site.
  pause
  exit /b 1
)
"%~dp0treeweft.exe" -m -o "%~dpn1-site" "%~1"
if errorlevel 1 (
  echo.
  echo The site could not be made: the lines above say why.
  pause
  exit /b 1
)
start "" "%~dpn1-site\index.htm"
