; Per-user installer of the clock: no administrator rights, into the user's own programs
; folder, where the clock may write its placement file beside itself.
; makensis -DNAME=... -DVERSION=... -DWINDOW_CLASS=... -DSTAGE=folder-with-the-files -DICON=...
;   -DOUTFILE=...   (WINDOW_CLASS: the class of the clock's window, by which a running clock is found)
; The clock is a 64-bit program, so its installer is one too.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
; Drawn at the screen's scale rather than stretched from 96 dpi.
ManifestDPIAware true

!include MUI2.nsh
!include LogicLib.nsh
!include Sections.nsh
!include FileFunc.nsh
!include WinMessages.nsh

!define PRODUCT "時計"
; Beside the product's name where users search by a Latin one, as in Settings › Apps.
!define LATIN_NAME "Tokei Clock"
!define PUBLISHER "the 時計 authors"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${NAME}"
; How long a running clock is given to close, in tenths of a second: a few seconds, enough for
; a clock on a busy machine to save its placement and end.
!define CLOSE_WAIT_TENTHS 100
; The exit code of a silent run that found the clock running and could not close it.
!define EXIT_CLOCK_RUNNING 3

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\${NAME}"
; A reinstall finds the folder used before.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} setup (${LATIN_NAME})"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\clock.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start ${PRODUCT} now"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; CloseClock: asks every running clock to close, as its close button would, so that it saves
; its placement, and waits until no clock window is left and clock.exe may be written. A clock
; still running then is said plainly in an interactive run, which may try again; a silent run
; ends with EXIT_CLOCK_RUNNING before it has touched a file.
!macro CLOSE_CLOCK PREFIX
Function ${PREFIX}CloseClock
  retry:
  StrCpy $1 0 ; the window last asked to close
  StrCpy $2 0 ; tenths of a second waited
  ${Do}
    FindWindow $0 "${WINDOW_CLASS}"
    ${If} $0 == 0
      ClearErrors
      ${IfNot} ${FileExists} "$INSTDIR\clock.exe"
        Return
      ${EndIf}
      FileOpen $3 "$INSTDIR\clock.exe" a
      ${IfNot} ${Errors}
        FileClose $3
        Return
      ${EndIf}
    ${ElseIf} $0 != $1
      SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=2000
      StrCpy $1 $0
    ${EndIf}
    ${If} $2 >= ${CLOSE_WAIT_TENTHS}
      ${ExitDo}
    ${EndIf}
    Sleep 100
    IntOp $2 $2 + 1
  ${Loop}
  ${If} ${Silent}
    SetErrorLevel ${EXIT_CLOCK_RUNNING}
    Quit
  ${EndIf}
  MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Close ${PRODUCT} and try again" IDRETRY retry
  Quit
FunctionEnd
!macroend
!insertmacro CLOSE_CLOCK ""
!insertmacro CLOSE_CLOCK "un."

Section "${PRODUCT}" SectionProgram
  SectionIn RO
  SetShellVarContext current
  Call CloseClock
  SetOutPath "$INSTDIR"
  ; clock.ini, the placement the clock wrote, stays as it is.
  File "${STAGE}\clock.exe"
  File "${STAGE}\LICENSE.txt"
  File "${STAGE}\README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\clock.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} (${LATIN_NAME})"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\clock.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

; Off unless the user chose it, now or at the install before.
Section /o "Start ${PRODUCT} when I sign in" SectionStartup
  SetShellVarContext current
  CreateShortcut "$SMSTARTUP\${PRODUCT}.lnk" "$INSTDIR\clock.exe"
SectionEnd

Section "-StartupOff"
  SetShellVarContext current
  ${IfNot} ${SectionIsSelected} ${SectionStartup}
    Delete "$SMSTARTUP\${PRODUCT}.lnk"
  ${EndIf}
SectionEnd

Function .onInit
  SetShellVarContext current
  ${If} ${FileExists} "$SMSTARTUP\${PRODUCT}.lnk"
    !insertmacro SelectSection ${SectionStartup}
  ${EndIf}
FunctionEnd

Section "Uninstall"
  SetShellVarContext current
  Call un.CloseClock
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$SMSTARTUP\${PRODUCT}.lnk"
  Delete "$INSTDIR\clock.exe"
  ; The placement file the clock wrote beside itself.
  Delete "$INSTDIR\clock.ini"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: files the user put there stay.
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
