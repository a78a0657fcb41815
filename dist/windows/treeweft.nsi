; The Windows installer: treeweft.exe, the README and the templates in
; Program Files, the folder on the user's PATH, a Start-menu entry for the
; README, and an uninstaller that takes all of it away again.
; makensis -DVERSION=... -DSTAGE=<folder of the files> -DOUTFILE=<setup.exe>

; A 64-bit installer for the 64-bit program.
Target amd64-unicode
!include "WinMessages.nsh"
!include "WordFunc.nsh"

Name "treeweft ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\treeweft"
InstallDirRegKey HKLM "Software\treeweft" "InstallDir"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\treeweft"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "treeweft"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${STAGE}\treeweft.exe"
  File "${STAGE}\README.txt"
  File "${STAGE}\COPYING.txt"
  File "${STAGE}\Make site.bat"
  SetOutPath "$INSTDIR\templates"
  File "${STAGE}\templates\*.tpl"

  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "Software\treeweft" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "treeweft ${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "the treeweft authors"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1

  CreateDirectory "$SMPROGRAMS\treeweft"
  CreateShortcut "$SMPROGRAMS\treeweft\treeweft README.lnk" "$INSTDIR\README.txt"
  CreateShortcut "$SMPROGRAMS\treeweft\Uninstall treeweft.lnk" "$INSTDIR\uninstall.exe"

  ; The user's PATH gets the folder once; other entries stay as they are.
  ReadRegStr $0 HKCU "Environment" "Path"
  ${WordAdd} "$0" ";" "+$INSTDIR" $1
  WriteRegExpandStr HKCU "Environment" "Path" "$1"
  SendMessage ${HWND_BROADCAST} ${WM_WININICHANGE} 0 "STR:Environment" /TIMEOUT=5000
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  ReadRegStr $0 HKCU "Environment" "Path"
  ${un.WordAdd} "$0" ";" "-$INSTDIR" $1
  WriteRegExpandStr HKCU "Environment" "Path" "$1"
  SendMessage ${HWND_BROADCAST} ${WM_WININICHANGE} 0 "STR:Environment" /TIMEOUT=5000

  Delete "$SMPROGRAMS\treeweft\treeweft README.lnk"
  Delete "$SMPROGRAMS\treeweft\Uninstall treeweft.lnk"
  RMDir "$SMPROGRAMS\treeweft"

  Delete "$INSTDIR\templates\*.tpl"
  RMDir "$INSTDIR\templates"
  Delete "$INSTDIR\treeweft.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\COPYING.txt"
  Delete "$INSTDIR\Make site.bat"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\treeweft"
SectionEnd
