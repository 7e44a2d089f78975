; Calls every export of the installer plug-in the way an NSIS (x86-ansi)
; installer does: makensis must find each one by its plain name in the DLL,
; and the installer must come back from each call with its string stack as
; it was (the exports do not touch it yet).
Unicode false
!addplugindir /x86-ansi "${PLUGIN_DIR}"
OutFile "${OUT_FILE}"
SilentInstall silent
RequestExecutionLevel user

Section
    Push "sentinel"
    dirwarden::NSISDetectPhotoshopDirectory
    dirwarden::NSISDetectPreviousInstall
    dirwarden::NSISGetBitDepth
    dirwarden::NSISGetDisplayName
    dirwarden::NSISGetPluginFolder
    dirwarden::NSISPopulateDirectoriesMultiple
    dirwarden::NSISPopulateDirectoriesSingle
    dirwarden::NSISPopulateDirectoriesSingle64
    Pop $0
    FileOpen $1 "$EXEDIR\result.txt" w
    FileWrite $1 "$0"
    FileClose $1
SectionEnd
