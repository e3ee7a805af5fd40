; Per-user installer of the clock: no administrator rights, into the user's own programs
; folder, where the clock may write its placement file beside itself.
; makensis -DNAME=... -DVERSION=... -DPRODUCT=... -DLATIN_NAME=... -DPUBLISHER=... -DWINDOW_CLASS=...
;   -DEXIT_CLOCK_RUNNING=... -DSTAGE=folder-with-the-files -DICON=... -DOUTFILE=...
;   (NAME: the uninstall entry's key; WINDOW_CLASS: the class of the clock's window, by which a
;   running clock is found; EXIT_CLOCK_RUNNING: the exit code of a run that found the clock
;   running and could not close it)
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

; The name in Settings › Apps and of the shortcuts: the Latin one beside it is what users
; search by.
!define DISPLAY_NAME "${PRODUCT} (${LATIN_NAME})"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${NAME}"
; How long a running clock is given to close, in tenths of a second: a few seconds, enough for
; a clock on a busy machine to save its placement and end.
!define CLOSE_WAIT_TENTHS 100
; How often it is asked again.
!define CLOSE_ASK_TENTHS 20
; 1 once CloseClock has closed a running clock, which the installer then starts again.
Var ClockClosed
; The folder of the install before, where an upgrade goes elsewhere: emptied and removed.
Var FormerDir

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

; ClockExeFree: pops a folder and pushes 1 when no clock runs from it: its clock.exe is absent
; or may be written.
!macro CLOCK_EXE_FREE PREFIX
Function ${PREFIX}ClockExeFree
  Exch $0
  ClearErrors
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\clock.exe"
    FileOpen $R0 "$0\clock.exe" a
  ${EndIf}
  ${If} ${Errors}
    StrCpy $0 0
  ${Else}
    FileClose $R0
    StrCpy $0 1
  ${EndIf}
  Exch $0
FunctionEnd
!macroend
!insertmacro CLOCK_EXE_FREE ""
!insertmacro CLOCK_EXE_FREE "un."

; CloseClock: asks every running clock to close, as its close button would, so that it saves
; its placement, and waits until no clock window is left and no clock.exe it would replace or
; remove is in use. A clock still running then is said plainly in an interactive run, which may
; try again; either run then ends with EXIT_CLOCK_RUNNING before it has touched a file.
!macro CLOSE_CLOCK PREFIX
Function ${PREFIX}CloseClock
  retry:
  StrCpy $1 0 ; the window last asked to close
  StrCpy $2 0 ; tenths of a second waited
  ${Do}
    FindWindow $0 "${WINDOW_CLASS}"
    ${If} $0 == 0
      Push "$INSTDIR"
      Call ${PREFIX}ClockExeFree
      Pop $3
      Push "$FormerDir"
      Call ${PREFIX}ClockExeFree
      Pop $4
      ${If} "$3$4" == "11"
        ${If} $1 != 0
          StrCpy $ClockClosed 1
        ${EndIf}
        Return
      ${EndIf}
    ${Else}
      ; Asked again every few seconds: a request that timed out on a busy machine may be lost.
      IntOp $5 $2 % ${CLOSE_ASK_TENTHS}
      ${If} $0 != $1
      ${OrIf} $5 == 0
        SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=2000
        StrCpy $1 $0
      ${EndIf}
    ${EndIf}
    ${If} $2 >= ${CLOSE_WAIT_TENTHS}
      ${ExitDo}
    ${EndIf}
    Sleep 100
    IntOp $2 $2 + 1
  ${Loop}
  ${IfNot} ${Silent}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Close ${PRODUCT} and try again" IDRETRY retry
  ${EndIf}
  SetErrorLevel ${EXIT_CLOCK_RUNNING}
  Quit
FunctionEnd
!macroend
!insertmacro CLOSE_CLOCK ""
!insertmacro CLOSE_CLOCK "un."

; The uninstall entry's commands run the uninstaller in place (_?=), so that whoever runs them,
; Settings or a package manager, gets its exit code; without it NSIS would run a copy from the
; temporary folder and end at once with 0.
!define UNINSTALL_COMMAND '"$INSTDIR\uninstall.exe" _?=$INSTDIR'
!define QUIET_UNINSTALL_COMMAND '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
; What makes the uninstaller remove the one in the folder, once that has ended, and nothing else.
!define REMOVE_UNINSTALLER "/remove-uninstaller"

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
  Call MoveFormerInstall
  CreateShortcut "$SMPROGRAMS\${DISPLAY_NAME}.lnk" "$INSTDIR\clock.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${DISPLAY_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\clock.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '${UNINSTALL_COMMAND}'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '${QUIET_UNINSTALL_COMMAND}'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

; Off unless the user chose it, now or at the install before.
Section /o "Start ${PRODUCT} when I sign in" SectionStartup
  SetShellVarContext current
  CreateShortcut "$SMSTARTUP\${DISPLAY_NAME}.lnk" "$INSTDIR\clock.exe"
SectionEnd

Section "-StartupOff"
  SetShellVarContext current
  ${IfNot} ${SectionIsSelected} ${SectionStartup}
    Delete "$SMSTARTUP\${DISPLAY_NAME}.lnk"
  ${EndIf}
SectionEnd

; MoveFormerInstall: an upgrade into another folder takes the placement file along and removes
; what it installed in the folder before, so one entry stands for one copy.
Function MoveFormerInstall
  ${If} $FormerDir == ""
  ${OrIf} $FormerDir == $INSTDIR
    Return
  ${EndIf}
  ${If} ${FileExists} "$FormerDir\clock.ini"
    ClearErrors
    CopyFiles /SILENT "$FormerDir\clock.ini" "$INSTDIR"
    ${IfNot} ${Errors}
      Delete "$FormerDir\clock.ini"
    ${EndIf}
  ${EndIf}
  Delete "$FormerDir\clock.exe"
  Delete "$FormerDir\LICENSE.txt"
  Delete "$FormerDir\README.txt"
  Delete "$FormerDir\uninstall.exe"
  ; Only when empty: files the user put there stay.
  RMDir "$FormerDir"
FunctionEnd

Function .onInit
  SetShellVarContext current
  ReadRegStr $FormerDir HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} ${FileExists} "$SMSTARTUP\${DISPLAY_NAME}.lnk"
    !insertmacro SelectSection ${SectionStartup}
  ${EndIf}
FunctionEnd

; The finish page offers to start the clock; a silent run starts it again when it closed it.
Function .onInstSuccess
  ${If} ${Silent}
  ${AndIf} $ClockClosed == 1
    SetOutPath "$INSTDIR"
    Exec '"$INSTDIR\clock.exe"'
  ${EndIf}
FunctionEnd

Section "Uninstall"
  SetShellVarContext current
  Call un.CloseClock
  Delete "$SMPROGRAMS\${DISPLAY_NAME}.lnk"
  Delete "$SMSTARTUP\${DISPLAY_NAME}.lnk"
  Delete "$INSTDIR\clock.exe"
  ; The placement file the clock wrote beside itself.
  Delete "$INSTDIR\clock.ini"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\README.txt"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; Run in place, the uninstaller cannot delete itself: a copy of it in the temporary folder
  ; does, once this one has ended with its exit code.
  SetOutPath "$TEMP"
  ClearErrors
  Delete "$INSTDIR\uninstall.exe"
  ${If} ${Errors}
    GetTempFileName $0
    CopyFiles /SILENT "$EXEPATH" "$0.exe"
    Delete "$0"
    Exec '"$0.exe" /S ${REMOVE_UNINSTALLER} _?=$INSTDIR'
  ${Else}
    ; Only when empty: files the user put there stay.
    RMDir "$INSTDIR"
  ${EndIf}
SectionEnd

; un.RemoveUninstaller: the copy's work, waiting for the uninstaller in the folder to end.
Function un.RemoveUninstaller
  StrCpy $2 0 ; tenths of a second waited
  ${Do}
    ClearErrors
    Delete "$INSTDIR\uninstall.exe"
    ${IfNot} ${Errors}
    ${OrIf} $2 >= ${CLOSE_WAIT_TENTHS}
      ${ExitDo}
    ${EndIf}
    Sleep 100
    IntOp $2 $2 + 1
  ${Loop}
  RMDir "$INSTDIR"
  ; The copy itself, at the next start of Windows where the system lets the user ask for that,
  ; else with the temporary folder's clean-up.
  Delete /REBOOTOK "$EXEPATH"
FunctionEnd

Function un.onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "${REMOVE_UNINSTALLER}" $1
  ${IfNot} ${Errors}
    Call un.RemoveUninstaller
    Quit
  ${EndIf}
FunctionEnd
