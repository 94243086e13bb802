; The Lectorix installer. Built by scripts/build-installer.sh, which passes
;   LCX_VERSION  the version from VERSION (e.g. 3.8)
;   LCX_FILES    the folder holding LECTORIX.EXE, LCXZIP.EXE, LCXFMX.DLL and LECTORIX.CHM
;   LCX_OUTFILE  where to write LectorixSetup-<version>.exe
;   LCX_ICON     the program's icon
;
; Per-user by default, needing no administrator rights: %LOCALAPPDATA%\Programs\Lectorix
; and HKCU. "For all users" (or /AllUsers on the command line) installs into Program
; Files and HKLM, and is offered only to an elevated installer. /S runs silently,
; /D=folder (last on the command line, unquoted) picks the folder.
; The uninstaller removes exactly what the installer made; the user's settings stay
; unless "Remove settings" is ticked (or /RemoveSettings is given to a silent uninstall).
; It removes nothing while any of its files is in use. Run in place (_?=folder), it runs
; from Uninstall.exe itself, which therefore stays behind.

; The programs are 64-bit, and so is the installer: it needs no 32-bit subsystem and
; sees the 64-bit registry and Program Files as they are.
Target amd64-unicode
!ifndef LCX_VERSION | LCX_FILES | LCX_OUTFILE | LCX_ICON
  !error "run scripts/build-installer.sh, which defines LCX_VERSION, LCX_FILES, LCX_OUTFILE and LCX_ICON"
!endif

!define PRODUCT     "Lectorix"
!define PUBLISHER   "Lectorix"
!define EXE         "LECTORIX.EXE"
!define UNINSTALLER "Uninstall.exe"
!define UNINST_KEY  "Software\Microsoft\Windows\CurrentVersion\Uninstall\Lectorix"
!define APPPATH_KEY "Software\Microsoft\Windows\CurrentVersion\App Paths\${EXE}"
!define VERB_KEY    "Software\Classes\*\shell\Lectorix"
!define APP_KEY     "Software\Classes\Applications\${EXE}"
!define SHORTCUT    "$SMPROGRAMS\Lectorix.lnk"
!define USER_DIR    "$LOCALAPPDATA\Programs\Lectorix"

Name "${PRODUCT}"
OutFile "${LCX_OUTFILE}"
Icon "${LCX_ICON}"
UninstallIcon "${LCX_ICON}"
RequestExecutionLevel user
InstallDir "${USER_DIR}"
SetCompressor /SOLID lzma
ManifestDPIAware true
ManifestSupportedOS all
BrandingText "${PRODUCT} ${LCX_VERSION}"

!searchparse /noerrors "${LCX_VERSION}.0.0.0" "" VMAJOR "." VMINOR "." VPATCH "."
VIProductVersion "${VMAJOR}.${VMINOR}.${VPATCH}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${LCX_VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${LCX_VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${LCX_VERSION} Setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${PUBLISHER}"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "nsDialogs.nsh"

Var AllUsers          ; 1: per-machine (Program Files, HKLM)
Var Elevated          ; 1: the process may write Program Files and HKLM
Var DirGiven          ; 1: /D= chose the folder, so the mode does not move it
Var RemoveSettings    ; uninstaller: 1 to delete the user's LECTORIX.INI too
Var InPlace           ; uninstaller: 1 when running as $INSTDIR\Uninstall.exe itself (_?=)
Var ModeJustMe
Var ModeEveryone
Var RemoveBox

!define MUI_ICON "${LCX_ICON}"
!define MUI_UNICON "${LCX_ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE}"
!define MUI_FINISHPAGE_RUN_TEXT "Start Lectorix"

!insertmacro MUI_PAGE_WELCOME
Page custom ModePageShow ModePageLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

UninstPage custom un.RemovePageShow un.RemovePageLeave
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; The account can write Program Files and HKLM only when the token is elevated.
!macro DETECT_ELEVATION
  StrCpy $Elevated 0
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 == "Admin"
    StrCpy $Elevated 1
  ${EndIf}
!macroend

!macro SELECT_CONTEXT
  ${If} $AllUsers == 1
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
!macroend

Function .onInit
  SetRegView 64
  !insertmacro DETECT_ELEVATION
  StrCpy $DirGiven 0
  ${If} $INSTDIR != "${USER_DIR}"
    StrCpy $DirGiven 1
  ${EndIf}
  StrCpy $AllUsers 0
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/AllUsers" $R1
  ${IfNot} ${Errors}
    ${If} $Elevated != 1
      MessageBox MB_ICONSTOP "Installing for all users needs administrator rights.$\nRun the installer as administrator, or install just for yourself." /SD IDOK
      SetErrorLevel 5
      Quit
    ${EndIf}
    StrCpy $AllUsers 1
  ${EndIf}
  Call ApplyMode
FunctionEnd

; The default folder follows the mode unless /D= named one.
Function ApplyMode
  !insertmacro SELECT_CONTEXT
  ${If} $DirGiven == 1
    Return
  ${EndIf}
  ${If} $AllUsers == 1
    StrCpy $INSTDIR "$PROGRAMFILES64\Lectorix"
  ${Else}
    StrCpy $INSTDIR "${USER_DIR}"
  ${EndIf}
FunctionEnd

Function ModePageShow
  !insertmacro MUI_HEADER_TEXT "Choose Users" "Choose for whom to install Lectorix."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateRadioButton} 0 10u 100% 12u "&Just for me (no administrator rights needed)"
  Pop $ModeJustMe
  ${NSD_CreateRadioButton} 0 28u 100% 12u "For &all users of this computer (into Program Files)"
  Pop $ModeEveryone
  ${If} $Elevated != 1
    EnableWindow $ModeEveryone 0
    ${NSD_CreateLabel} 12u 44u 95% 24u "To install for all users, run the installer as administrator."
    Pop $0
  ${EndIf}
  ${If} $AllUsers == 1
    ${NSD_Check} $ModeEveryone
  ${Else}
    ${NSD_Check} $ModeJustMe
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function ModePageLeave
  ${NSD_GetState} $ModeEveryone $0
  ${If} $0 == ${BST_CHECKED}
  ${AndIf} $Elevated == 1
    StrCpy $AllUsers 1
  ${Else}
    StrCpy $AllUsers 0
  ${EndIf}
  Call ApplyMode
FunctionEnd

Section "Lectorix" SecMain
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${LCX_FILES}\LECTORIX.EXE"
  File "${LCX_FILES}\LCXZIP.EXE"
  File "${LCX_FILES}\LCXFMX.DLL"
  File "${LCX_FILES}\LECTORIX.CHM"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  CreateShortcut "${SHORTCUT}" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0 SW_SHOWNORMAL "" "View files as text or hex"

  ; "View with Lectorix" on every file in Explorer's context menu.
  WriteRegStr SHCTX "${VERB_KEY}" "" "View with Lectorix"
  WriteRegStr SHCTX "${VERB_KEY}" "Icon" '"$INSTDIR\${EXE}",0'
  WriteRegStr SHCTX "${VERB_KEY}\command" "" '"$INSTDIR\${EXE}" "%1"'

  ; "Open with": no SupportedTypes key, so Lectorix is offered for files of every type.
  WriteRegStr SHCTX "${APP_KEY}" "FriendlyAppName" "Lectorix"
  WriteRegStr SHCTX "${APP_KEY}\DefaultIcon" "" '"$INSTDIR\${EXE}",0'
  WriteRegStr SHCTX "${APP_KEY}\shell\open\command" "" '"$INSTDIR\${EXE}" "%1"'

  WriteRegStr SHCTX "${APPPATH_KEY}" "" "$INSTDIR\${EXE}"
  WriteRegStr SHCTX "${APPPATH_KEY}" "Path" "$INSTDIR"

  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayVersion" "${LCX_VERSION}"
  WriteRegStr SHCTX "${UNINST_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayIcon" '"$INSTDIR\${EXE}",0'
  WriteRegStr SHCTX "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINST_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr SHCTX "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD SHCTX "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINST_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "${UNINST_KEY}" "EstimatedSize" "$0"
SectionEnd

; The uninstaller serves the installation it sits in: per-machine when HKLM's entry
; names this folder.
Function un.onInit
  SetRegView 64
  !insertmacro DETECT_ELEVATION
  StrCpy $AllUsers 0
  ReadRegStr $0 HKLM "${UNINST_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    ${If} $Elevated != 1
      MessageBox MB_ICONSTOP "Lectorix was installed for all users; removing it needs administrator rights." /SD IDOK
      SetErrorLevel 5
      Quit
    ${EndIf}
    StrCpy $AllUsers 1
  ${EndIf}
  !insertmacro SELECT_CONTEXT
  Call un.DetectInPlace
  Call un.AskToCloseLectorix
  Call un.AskToFreeFiles
  ${If} $R9 == 1
    SetErrorLevel 2
    Quit
  ${EndIf}
  StrCpy $RemoveSettings 0
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/RemoveSettings" $R1
  ${IfNot} ${Errors}
    StrCpy $RemoveSettings 1
  ${EndIf}
FunctionEnd

; A running Lectorix keeps LECTORIX.EXE from being removed. Its frame window has the
; class "Lectorix"; the user closes it and retries, or cancels. A silent uninstall
; cancels, and ends with exit code 2, having changed nothing.
Function un.AskToCloseLectorix
  retry:
  FindWindow $0 "Lectorix"
  ${If} $0 <> 0
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Lectorix is running.$\nClose it, then choose Retry to remove it." /SD IDCANCEL IDRETRY retry
    SetErrorLevel 2
    Quit
  ${EndIf}
FunctionEnd

; Leaves on the stack what tells the file named there apart from every other: its
; volume's serial number and its index on the volume, or "" when it cannot be opened.
; Unlike its name, it is the same through every path that reaches the file (another
; drive letter, a short name, a junction).
Function un.FileIdentity
  Exch $R0
  Push $R1
  Push $R2
  Push $R3
  Push $R4
  StrCpy $R4 ""
  ; No access asked, every kind of sharing: a running program can be opened so.
  System::Call 'kernel32::CreateFileW(w R0, i 0, i 7, p 0, i 3, i 0, p 0) p .R1'
  ${If} $R1 != -1
    ; BY_HANDLE_FILE_INFORMATION: 13 DWORDs; the 8th is the serial, the 12th and 13th the index.
    System::Call '*(i,i,i,i,i,i,i,i,i,i,i,i,i) p .R2'
    System::Call 'kernel32::GetFileInformationByHandle(p R1, p R2) i .R3'
    ${If} $R3 <> 0
      System::Call '*$R2(i,i,i,i,i,i,i,i .R0,i,i,i,i .R3,i .R4)'
      StrCpy $R4 "$R0:$R3:$R4"
    ${EndIf}
    System::Free $R2
    System::Call 'kernel32::CloseHandle(p R1)'
  ${EndIf}
  StrCpy $R0 $R4
  Pop $R4
  Pop $R3
  Pop $R2
  Pop $R1
  Exch $R0
FunctionEnd

; Run plainly, an uninstaller copies itself to TEMP and runs the copy; run with _?=, it
; runs where it is, and its own image cannot be deleted while it runs.
Function un.DetectInPlace
  StrCpy $InPlace 0
  Push "$EXEPATH"
  Call un.FileIdentity
  Pop $0
  Push "$INSTDIR\${UNINSTALLER}"
  Call un.FileIdentity
  Pop $1
  ${If} $0 != ""
  ${AndIf} $0 == $1
    StrCpy $InPlace 1
  ${EndIf}
FunctionEnd

; Leaves 1 on the stack when the file named there exists and cannot be deleted now: a
; program runs from it or has loaded it (File Manager, LCXFMX.DLL), or holds it open
; without sharing deletion. It asks what Delete would ask, without deleting: the file is
; marked for deletion through a handle and the mark is taken back before the handle closes.
Function un.FileInUse
  Exch $R0
  Push $R1
  Push $R2
  ; DELETE access, every kind of sharing, OPEN_EXISTING.
  System::Call 'kernel32::CreateFileW(w R0, i 0x10000, i 7, p 0, i 3, i 0, p 0) p .R1 ?e'
  Pop $R2
  ${If} $R1 == -1
    StrCpy $R0 1
    ${If} $R2 == 2     ; ERROR_FILE_NOT_FOUND: nothing to delete
    ${OrIf} $R2 == 3   ; ERROR_PATH_NOT_FOUND
      StrCpy $R0 0
    ${EndIf}
  ${Else}
    ; FileDispositionInfo: DeleteFile = TRUE, then FALSE.
    System::Call 'kernel32::SetFileInformationByHandle(p R1, i 4, *i 1, i 1) i .R2'
    StrCpy $R0 1
    ${If} $R2 <> 0
      System::Call 'kernel32::SetFileInformationByHandle(p R1, i 4, *i 0, i 1)'
      StrCpy $R0 0
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p R1)'
  ${EndIf}
  Pop $R2
  Pop $R1
  Exch $R0
FunctionEnd

!macro LIST_IF_IN_USE name
  Push "$INSTDIR\${name}"
  Call un.FileInUse
  Pop $0
  ${If} $0 == 1
    StrCpy $R8 "$R8$\n      ${name}"
  ${EndIf}
!macroend

; Every file is checked before any is deleted, so that a file in use (Lectorix started
; again, LCXFMX.DLL loaded by File Manager) never leaves a half-removed installation: the
; user frees it and retries, or cancels. Leaves 1 in $R9 on Cancel, which is what a
; silent uninstall answers.
Function un.AskToFreeFiles
  retry:
  StrCpy $R9 0
  StrCpy $R8 ""
  !insertmacro LIST_IF_IN_USE "${EXE}"
  !insertmacro LIST_IF_IN_USE "LCXFMX.DLL"
  !insertmacro LIST_IF_IN_USE "LCXZIP.EXE"
  !insertmacro LIST_IF_IN_USE "LECTORIX.CHM"
  ${If} $InPlace != 1
    ; The Uninstall.exe that started this copy in TEMP exits as soon as it has: give it a moment.
    StrCpy $1 0
    ${Do}
      Push "$INSTDIR\${UNINSTALLER}"
      Call un.FileInUse
      Pop $0
      ${If} $0 == 0
      ${OrIf} $1 >= 30
        ${ExitDo}
      ${EndIf}
      Sleep 100
      IntOp $1 $1 + 1
    ${Loop}
    ${If} $0 == 1
      StrCpy $R8 "$R8$\n      ${UNINSTALLER}"
    ${EndIf}
  ${EndIf}
  ${If} $R8 != ""
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "These files of Lectorix are in use:$R8$\nNothing has been removed. Close Lectorix, and File Manager if it has loaded LCXFMX.DLL, then choose Retry." /SD IDCANCEL IDRETRY retry
    DetailPrint "Files in use:$R8"
    StrCpy $R9 1
  ${EndIf}
FunctionEnd

; Deletes the file named on the stack. One taken since it was checked is asked about as
; before; leaves 1 in $R9 when it stays, so that no registry entry goes.
Function un.RemoveFile
  Exch $R0
  retry:
  ClearErrors
  Delete "$R0"
  ${If} ${Errors}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$R0 cannot be removed: it is in use.$\nClose Lectorix (and File Manager, which may hold LCXFMX.DLL), then choose Retry." /SD IDCANCEL IDRETRY retry
    DetailPrint "Could not remove $R0"
    StrCpy $R9 1
  ${EndIf}
  Pop $R0
FunctionEnd

!macro REMOVE_FILE name
  ${If} $R9 == 0
    Push "$INSTDIR\${name}"
    Call un.RemoveFile
  ${EndIf}
!macroend

Function un.RemovePageShow
  !insertmacro MUI_HEADER_TEXT "Uninstall Lectorix" "Remove Lectorix from this computer."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 24u "Lectorix will be removed from $INSTDIR."
  Pop $0
  ${NSD_CreateCheckbox} 0 30u 100% 12u "&Remove settings"
  Pop $RemoveBox
  ${If} $RemoveSettings == 1
    ${NSD_Check} $RemoveBox
  ${EndIf}
  ${NSD_CreateLabel} 12u 44u 95% 24u "Your settings (LECTORIX.INI) stay unless this is ticked."
  Pop $0
  nsDialogs::Show
FunctionEnd

Function un.RemovePageLeave
  ${NSD_GetState} $RemoveBox $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $RemoveSettings 1
  ${Else}
    StrCpy $RemoveSettings 0
  ${EndIf}
FunctionEnd

Section "Uninstall"
  ; Checked again: a program may have started while the page was up. A file in use keeps
  ; every file, the shortcut and every registry entry, so it can be removed later.
  Call un.AskToFreeFiles
  ${If} $R9 == 1
    SetErrorLevel 2
    Abort "Lectorix was not removed: a file is in use."
  ${EndIf}
  !insertmacro REMOVE_FILE "${EXE}"
  !insertmacro REMOVE_FILE "LCXFMX.DLL"
  !insertmacro REMOVE_FILE "LCXZIP.EXE"
  !insertmacro REMOVE_FILE "LECTORIX.CHM"
  ${If} $InPlace == 1
    DetailPrint "$INSTDIR\${UNINSTALLER} stays: it is running (_?=). Delete it and the folder afterwards."
  ${Else}
    !insertmacro REMOVE_FILE "${UNINSTALLER}"
  ${EndIf}
  ${If} $R9 == 1
    SetErrorLevel 2
    Abort "Lectorix was not removed completely: a file is in use."
  ${EndIf}
  ; Only if empty: whatever a user put there stays.
  RMDir "$INSTDIR"
  Delete "${SHORTCUT}"

  DeleteRegKey SHCTX "${VERB_KEY}"
  DeleteRegKey SHCTX "${APP_KEY}"
  DeleteRegKey SHCTX "${APPPATH_KEY}"
  DeleteRegKey SHCTX "${UNINST_KEY}"

  ; Settings are the current user's even after a per-machine install.
  ${If} $RemoveSettings == 1
    SetShellVarContext current
    Delete "$APPDATA\Lectorix\LECTORIX.INI"
    RMDir "$APPDATA\Lectorix"
    !insertmacro SELECT_CONTEXT
  ${EndIf}
SectionEnd
