; The mirax8 installer (NSIS, Unicode). scripts/windows-build makes it:
;   makensis -DVERSION=8.0.0.1 -DOUTFILE=... -DFILES=install-files.nsh -DUNFILES=uninstall-files.nsh
; It installs into the host product's folder (the module reads Orbe.ini from its own folder)
; and refuses a folder without Orbe.ini. Silently: mirax8-setup.exe /S /D=C:\ORBE8
; The uninstaller removes the files it installed, one by one, and nothing else: never Orbe.ini,
; MIRAXPARAM.ini nor any file of the host product.
; A 64-bit installer for the 64-bit programs (it also runs under Debian's wine64).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
!include "LogicLib.nsh"

!define UNINSTALLER "mirax8-desinstalar.exe"
!define UNINSTKEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\mirax8"

Name "ORBE 8.0 - MODULO TCE-PI (mirax8 ${VERSION})"
OutFile "${OUTFILE}"
InstallDir "C:\ORBE8"
ShowInstDetails show
ShowUninstDetails show
VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=1046 "ProductName" "mirax8"
VIAddVersionKey /LANG=1046 "FileDescription" "Instalador do ORBE 8.0 - MODULO TCE-PI"
VIAddVersionKey /LANG=1046 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1046 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1046 "LegalCopyright" "Qt: LGPL 3; fontes Liberation: SIL OFL 1.1"

LoadLanguageFile "${NSISDIR}\Contrib\Language files\PortugueseBR.nlf"

DirText "Escolha a pasta do ORBE 8, a que contém o arquivo Orbe.ini: o módulo é instalado junto \
dele." "Pasta do ORBE 8"
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The directory page keeps "Instalar" disabled until the folder holds Orbe.ini.
Function .onVerifyInstDir
    ${IfNot} ${FileExists} "$INSTDIR\Orbe.ini"
        Abort
    ${EndIf}
FunctionEnd

Section "mirax8"
    ; Also when silent (/D= is not checked by the directory page).
    ${IfNot} ${FileExists} "$INSTDIR\Orbe.ini"
        MessageBox MB_ICONSTOP|MB_OK "A pasta $INSTDIR não contém o arquivo Orbe.ini. Instale o \
módulo na pasta do ORBE 8." /SD IDOK
        SetErrorLevel 2
        Quit
    ${EndIf}
    SetOutPath "$INSTDIR"
    SetOverwrite on
    !include "${FILES}"
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"
    WriteRegStr HKLM "${UNINSTKEY}" "DisplayName" "ORBE 8.0 - MODULO TCE-PI (mirax8)"
    WriteRegStr HKLM "${UNINSTKEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTKEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTKEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKLM "${UNINSTKEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKLM "${UNINSTKEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTKEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    ; Only what the installer put there; a folder is removed only when left empty.
    !include "${UNFILES}"
    Delete "$INSTDIR\${UNINSTALLER}"
    DeleteRegKey HKLM "${UNINSTKEY}"
SectionEnd
