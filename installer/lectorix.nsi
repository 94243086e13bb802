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
  Call un.AskToCloseLectorix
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

; Deletes the file named on the stack; one in use (a Lectorix started meanwhile,
; LCXFMX.DLL loaded by File Manager) is asked about as a running Lectorix is. Leaves 1 in
; $R9 when the file stays, so that the uninstall stops before any registry entry goes.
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
  ; The program first: if it is still running, nothing else has gone. A file that stays
  ; keeps the uninstaller, the shortcut and every registry entry, so it can be removed later.
  StrCpy $R9 0
  !insertmacro REMOVE_FILE "LECTORIX.EXE"
  !insertmacro REMOVE_FILE "LCXFMX.DLL"
  !insertmacro REMOVE_FILE "LCXZIP.EXE"
  !insertmacro REMOVE_FILE "LECTORIX.CHM"
  !insertmacro REMOVE_FILE "${UNINSTALLER}"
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
