; Per-user installer for Velora Media Control, built on Linux with Debian's makensis:
;   makensis -DVERSION=x.y.z -DPROGRAM=VeloraMediaControl.exe -DICON=app.ico -DLICENSE=LICENSE.txt
;            -DOUTFILE=setup.exe installer.nsi
; Installs for the current user only, without administrator rights: the program under
; %LOCALAPPDATA%\Programs\Velora Media Control, a Start-menu shortcut and an entry in the user's
; list of installed programs. Silent with /S. The uninstaller also removes the launch-at-sign-in
; value when it starts this installation's program; the settings file stays unless the user ticks
; "Settings" on the uninstaller's components page or passes /REMOVESETTINGS.

; The program is x64 only; a 64-bit installer also runs in a 64-bit-only Wine prefix.
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!ifndef VERSION | PROGRAM | ICON | LICENSE | OUTFILE
  !error "VERSION, PROGRAM, ICON, LICENSE and OUTFILE must be defined (-D...)"
!endif

!define APP_NAME "Velora Media Control"
!define APP_EXE "VeloraMediaControl.exe"
!define PUBLISHER "Velora Labs"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VeloraMediaControl"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "VeloraMediaControl"
!define SETTINGS_FOLDER "$LOCALAPPDATA\VeloraMediaControl"
!define DOCK_CLASS "VeloraMediaControlDockWindow"

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

Name "${APP_NAME}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${APP_NAME}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${APP_NAME} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${APP_NAME}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "${APP_NAME} Setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "(c) 2025 ${PUBLISHER}"

; A file that cannot be written (a running copy) cancels the install instead of skipping it.
AllowSkipFiles off

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\${APP_EXE}"

!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"

LangString RunningText ${LANG_ENGLISH} "${APP_NAME} is running. Choose Exit in its tray menu, then press Retry."
LangString RunningText ${LANG_SIMPCHINESE} "${APP_NAME} 正在运行。请在托盘菜单中选择退出，然后按“重试”。"
LangString InUseText ${LANG_ENGLISH} "$INSTDIR\${APP_EXE} is in use and cannot be removed. Exit ${APP_NAME} and try again."
LangString InUseText ${LANG_SIMPCHINESE} "$INSTDIR\${APP_EXE} 正在使用，无法删除。请退出 ${APP_NAME} 后重试。"
LangString ProgramSection ${LANG_ENGLISH} "Program"
LangString ProgramSection ${LANG_SIMPCHINESE} "程序"
LangString SettingsSection ${LANG_ENGLISH} "Settings"
LangString SettingsSection ${LANG_SIMPCHINESE} "设置"
LangString ProgramText ${LANG_ENGLISH} "The program, its Start-menu shortcut and launch at sign-in."
LangString ProgramText ${LANG_SIMPCHINESE} "程序、开始菜单快捷方式和开机自动启动。"
LangString SettingsText ${LANG_ENGLISH} "Also remove your settings: dock places, language, icon order and opacity."
LangString SettingsText ${LANG_SIMPCHINESE} "同时删除您的设置：停靠位置、语言、图标排序和透明度。"

; A running copy holds its program file open; ask the user to close it rather than fail half-way.
; Silent runs cancel (exit code 2) instead of waiting for an answer nobody gives.
!macro WAIT_UNTIL_CLOSED
  ${Do}
    FindWindow $0 "${DOCK_CLASS}"
    ${If} $0 == 0
      ${Break}
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(RunningText)" /SD IDCANCEL IDRETRY +2
    Quit
  ${Loop}
!macroend

Section "Program" SecProgram
  SectionIn RO
  !insertmacro WAIT_UNTIL_CLOSED
  SetOutPath "$INSTDIR"
  File "/oname=${APP_EXE}" "${PROGRAM}"
  File "/oname=LICENSE.txt" "${LICENSE}"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  CreateShortCut "$SMPROGRAMS\${APP_NAME}.lnk" "$INSTDIR\${APP_EXE}" "" "$INSTDIR\${APP_EXE}" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${APP_EXE},0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "https://velora.example/media-control"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "un.$(ProgramSection)" UnSecProgram
  SectionIn RO
  !insertmacro WAIT_UNTIL_CLOSED
  ; The program goes first: if it cannot be removed, nothing else is, and the entry stays to retry.
  ClearErrors
  Delete "$INSTDIR\${APP_EXE}"
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "$(InUseText)" /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  ; Launch at sign-in stores the quoted program path. Only this installation's value is removed: a
  ; portable copy elsewhere that the user set to start keeps starting.
  ReadRegStr $0 HKCU "${RUN_KEY}" "${RUN_VALUE}"
  ${If} $0 == '"$INSTDIR\${APP_EXE}"'
  ${OrIf} $0 == "$INSTDIR\${APP_EXE}"
    DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
  ${EndIf}

  Delete "$SMPROGRAMS\${APP_NAME}.lnk"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

Section /o "un.$(SettingsSection)" UnSecSettings
  Delete "${SETTINGS_FOLDER}\config.ini"
  Delete "${SETTINGS_FOLDER}\config.ini.tmp"
  RMDir "${SETTINGS_FOLDER}"
SectionEnd

!insertmacro MUI_UNFUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${UnSecProgram} "$(ProgramText)"
  !insertmacro MUI_DESCRIPTION_TEXT ${UnSecSettings} "$(SettingsText)"
!insertmacro MUI_UNFUNCTION_DESCRIPTION_END

Function un.onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/REMOVESETTINGS" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${UnSecSettings} ${SF_SELECTED}
  ${EndIf}
FunctionEnd
