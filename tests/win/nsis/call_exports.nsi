; Calls the installer plug-in's exports the way an NSIS (x86-ansi)
; installer does: makensis must find each one by its plain name in the DLL,
; and what each pushes must come back with Pop, the installer's own entries
; below left as they were. The script that runs it registers one host
; (PhotoLine, which both searches see).
Unicode false
!addplugindir /x86-ansi "${PLUGIN_DIR}"
!include LogicLib.nsh
OutFile "${OUT_FILE}"
SilentInstall silent
RequestExecutionLevel user

Section
    Push "sentinel"
    Push "Velutine 2"
    Push "InstallPath"
    Push "HKCU\Software\dirwarden-nsis-test\none"
    dirwarden::NSISDetectPreviousInstall /NOUNLOAD
    Pop $1
    dirwarden::NSISPopulateDirectoriesSingle /NOUNLOAD
    dirwarden::NSISPopulateDirectoriesSingle64 /NOUNLOAD
    dirwarden::NSISPopulateDirectoriesMultiple /NOUNLOAD
    Push "1"
    dirwarden::NSISGetDisplayName /NOUNLOAD
    Pop $2
    Push "1"
    dirwarden::NSISGetPluginFolder /NOUNLOAD
    Pop $3
    Push "2"
    dirwarden::NSISGetBitDepth /NOUNLOAD
    Pop $4
    Push "4"
    dirwarden::NSISGetDisplayName /NOUNLOAD
    Pop $5
    ; Asks the user, so it is only linked here; the plug-in's own tests
    ; answer its boxes.
    ${If} $1 == "never"
        Push ""
        Push "C:\x"
        dirwarden::NSISDetectPhotoshopDirectory /NOUNLOAD
    ${EndIf}
    Pop $0
    FileOpen $9 "$EXEDIR\result.txt" w
    FileWrite $9 "$0|$1|$2|$3|$4|$5"
    FileClose $9
SectionEnd
