; The product's installer: Velutine 2 (the 32-bit and 64-bit filter modules)
; and Stillroom. dirwarden finds the hosts' plug-in folders; each module goes
; where hosts of its bit depth look for plug-ins, or into the product's own
; folder when there is none.
;
; makensis -DPLUGIN_DIR=dir-with-dirwarden.dll -DMODULE32=... -DMODULE64=...
;          -DEDITOR=brightwell.exe -DUPDATE_LIBRARY=WinSparkle.dll
;          -DMAKER_HEADER=config/maker.h -DOUT_FILE=...
; (-DREFERRER=text names where the download came from; "setup" otherwise;
; -DCOMPRESSOR=zlib packs faster and larger)
Unicode false
!ifndef COMPRESSOR
    !define COMPRESSOR "/SOLID lzma"  ; tests build with zlib: quicker to make
!endif
SetCompressor ${COMPRESSOR}
!addplugindir /x86-ansi "${PLUGIN_DIR}"

!include MUI2.nsh
!include LogicLib.nsh
!include x64.nsh

; The maker's addresses come from the one header that holds them.
!searchparse /file "${MAKER_HEADER}" '#define VEL_MAKER_WEB_SITE "' MAKER_WEB_SITE '"'

!define PRODUCT "Velutine 2"
!define VERSION "2.11"
!define MAKER "corvanthelmist"
!define PRODUCT_KEY "Software\corvanthelmist\Velutine 2"
!define PRODUCT_KEY64 "Software\corvanthelmist\Velutine 2 64-bit"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velutine 2"
!define MODULE32_NAME "cv-velutine2.8bf"
!define MODULE64_NAME "cv-velutine2_64bit.8bf"
!define START_MENU_FOLDER "$SMPROGRAMS\corvanthelmist"
!define UPDATE_LIBRARY_NAME "WinSparkle.dll"
!ifndef REFERRER
    !define REFERRER "setup"
!endif

Name "${PRODUCT}"
OutFile "${OUT_FILE}"
InstallDir "$PROGRAMFILES\corvanthelmist\Velutine 2"
RequestExecutionLevel admin
BrandingText "${MAKER} ${PRODUCT} ${VERSION}"

Var PluginDir32       ; where the 32-bit module goes
Var PluginDir64       ; where the 64-bit module goes
Var PreviousDir       ; the earlier installation's 32-bit folder, or ""
Var HostList          ; the hosts found, one per line, for the folder page
Var Log

!define MUI_ABORTWARNING
!define MUI_DIRECTORYPAGE_VARIABLE $PluginDir32
!define MUI_PAGE_HEADER_TEXT "Plug-in folder"
!define MUI_PAGE_HEADER_SUBTEXT "Choose the plug-in folder of your graphics program."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Setup will install ${PRODUCT} into the plug-in folder below.$\r$\n$\r$\nGraphics programs found on this computer:$\r$\n$HostList"
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Plug-in folder"
!define MUI_PAGE_CUSTOMFUNCTION_PRE FolderPagePre
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Writes one line to the install log and to the details view.
!macro LogLine text
    DetailPrint "${text}"
    FileWrite $Log "${text}$\r$\n"
!macroend

; $0 = $0 without a trailing backslash (drive roots keep theirs).
Function StripBackslash
    StrCpy $R8 $0 1 -1
    StrLen $R9 $0
    ${If} $R8 == "\"
    ${AndIf} $R9 > 3
        StrCpy $0 $0 -1
    ${EndIf}
FunctionEnd

; Lists the hosts dirwarden finds and, without asking anyone, proposes a
; folder per bit depth: a Photoshop folder when there is one, else the host
; searched last. Leaves them in $PluginDir32 / $PluginDir64 ("" for none).
Function FindHosts
    dirwarden::NSISPopulateDirectoriesSingle /NOUNLOAD
    ${If} ${RunningX64}
        dirwarden::NSISPopulateDirectoriesSingle64 /NOUNLOAD
    ${EndIf}
    StrCpy $HostList ""
    StrCpy $PluginDir32 ""
    StrCpy $PluginDir64 ""
    StrCpy $3 0   ; a Photoshop folder was taken for 32 bits
    StrCpy $4 0   ; ... for 64 bits
    StrCpy $5 1
    ${Do}
        Push $5
        dirwarden::NSISGetDisplayName /NOUNLOAD
        Pop $6
        ${If} $6 == ""
            ${ExitDo}
        ${EndIf}
        Push $5
        dirwarden::NSISGetPluginFolder /NOUNLOAD
        Pop $7
        Push $5
        dirwarden::NSISGetBitDepth /NOUNLOAD
        Pop $8
        StrCpy $HostList "$HostList    $6 ($8-bit): $7$\r$\n"
        StrCpy $9 $6 15
        ${If} $8 == "64"
            ${If} $PluginDir64 == ""
            ${OrIf} $9 == "Adobe Photoshop"
            ${AndIf} $4 == 0
                StrCpy $PluginDir64 $7
                ${If} $9 == "Adobe Photoshop"
                    StrCpy $4 1
                ${EndIf}
            ${EndIf}
        ${ElseIf} $8 == "32"
            ${If} $PluginDir32 == ""
            ${OrIf} $9 == "Adobe Photoshop"
            ${AndIf} $3 == 0
                StrCpy $PluginDir32 $7
                ${If} $9 == "Adobe Photoshop"
                    StrCpy $3 1
                ${EndIf}
            ${EndIf}
        ${EndIf}
        IntOp $5 $5 + 1
    ${Loop}
    ${If} $HostList == ""
        StrCpy $HostList "    (none)"
    ${EndIf}
FunctionEnd

Function .onInit
    SetShellVarContext all
    ${If} ${RunningX64}
        SetRegView 64
        ReadRegStr $R1 HKLM "${PRODUCT_KEY64}" "InstallPath"
        SetRegView 32
    ${EndIf}
    ; A silent run must not wait for anyone: it reads the earlier folder
    ; itself instead of letting dirwarden announce it.
    ${If} ${Silent}
        ReadRegStr $PreviousDir HKLM "${PRODUCT_KEY}" "InstallPath"
    ${Else}
        Push "${PRODUCT}"
        Push "InstallPath"
        Push "HKLM\${PRODUCT_KEY}"
        dirwarden::NSISDetectPreviousInstall /NOUNLOAD
        Pop $PreviousDir
    ${EndIf}
    Call FindHosts
    ${If} $PreviousDir != ""
        StrCpy $PluginDir32 $PreviousDir
        ${If} $R1 != ""
            StrCpy $PluginDir64 $R1
        ${EndIf}
    ${EndIf}
FunctionEnd

; Update mode skips the page; otherwise dirwarden asks whether to search and
; proposes the folder the user then sees.
Function FolderPagePre
    ${If} $PreviousDir != ""
        Abort
    ${EndIf}
    Push ""
    Push "$INSTDIR\Plug-ins"
    dirwarden::NSISDetectPhotoshopDirectory /NOUNLOAD
    Pop $0
    ${If} $0 != ""
        StrCpy $PluginDir32 $0
    ${EndIf}
FunctionEnd

; Copies one module into its folder, remembering whether setup made the
; folder so the uninstaller removes only what it added.
; $0 = folder, $1 = "32" or "64"
Function PlaceModuleFolder
    Call StripBackslash
    ${IfNot} ${FileExists} "$0\*.*"
        CreateDirectory $0
        ${If} $PreviousDir == ""
            WriteRegDWORD HKLM "${UNINSTALL_KEY}" "CreatedPluginFolder$1" 1
        ${EndIf}
    ${EndIf}
    WriteRegStr HKLM "${UNINSTALL_KEY}" "PluginFolder$1" $0
FunctionEnd

; $R0 = 1 when the file $R1 is our update library (its version block names
; us as its maker), else 0. A library of that name from another maker lives
; in plug-in folders that hosts share: it is neither overwritten nor removed.
!macro IsOurLibrary UN
Function ${UN}IsOurLibrary
    StrCpy $R0 0
    System::Call 'version::GetFileVersionInfoSizeA(t R1, *i .R2) i .R3'
    ${If} $R3 > 0
        System::Alloc $R3
        Pop $R4
        System::Call 'version::GetFileVersionInfoA(t R1, i 0, i R3, p R4) i .R5'
        ${If} $R5 <> 0
            System::Call 'version::VerQueryValueA(p R4, t "\StringFileInfo\040904b0\CompanyName", *p .R6, *i .R7) i .R5'
            ${If} $R5 <> 0
            ${AndIf} $R7 > 0
                System::Call 'kernel32::lstrcpynA(t .R8, p R6, i ${NSIS_MAX_STRLEN}) p'
                ${If} $R8 == "${MAKER}"
                    StrCpy $R0 1
                ${EndIf}
            ${EndIf}
        ${EndIf}
        System::Free $R4
    ${EndIf}
FunctionEnd
!macroend
!insertmacro IsOurLibrary ""
!insertmacro IsOurLibrary "un."

; Puts our update library beside the 32-bit module in $PluginDir32, where
; the module looks for it, unless another maker's library of that name is
; there; records the folder so the uninstaller removes only what it put.
Function PlaceUpdateLibrary
    StrCpy $R1 "$PluginDir32\${UPDATE_LIBRARY_NAME}"
    ${If} ${FileExists} $R1
        Call IsOurLibrary
        ${If} $R0 == 0
            !insertmacro LogLine "Another maker's ${UPDATE_LIBRARY_NAME} is in $PluginDir32: left as it is."
            Return
        ${EndIf}
    ${EndIf}
    SetOutPath $PluginDir32
    File "/oname=${UPDATE_LIBRARY_NAME}" "${UPDATE_LIBRARY}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UpdateLibraryFolder" $PluginDir32
    !insertmacro LogLine "Update library installed in $PluginDir32"
FunctionEnd

Section "Install"
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    FileOpen $Log "$INSTDIR\install.log" a
    FileSeek $Log 0 END
    ${If} $PreviousDir != ""
        !insertmacro LogLine "Previous installation found in $PreviousDir: updating it."
    ${EndIf}

    ; Stillroom and the uninstaller in the product's own folder.
    File "/oname=brightwell.exe" "${EDITOR}"
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    CreateDirectory "${START_MENU_FOLDER}"
    CreateShortcut "${START_MENU_FOLDER}\Stillroom.lnk" "$INSTDIR\brightwell.exe"
    !insertmacro LogLine "Stillroom installed in $INSTDIR"

    ${If} $PluginDir32 == ""
        StrCpy $PluginDir32 "$INSTDIR\Plug-ins"
        !insertmacro LogLine "No 32-bit graphics program found: the 32-bit module goes into $PluginDir32"
    ${EndIf}
    StrCpy $0 $PluginDir32
    StrCpy $1 "32"
    Call PlaceModuleFolder
    StrCpy $PluginDir32 $0
    SetOutPath $PluginDir32
    File "/oname=${MODULE32_NAME}" "${MODULE32}"
    !insertmacro LogLine "32-bit module installed in $PluginDir32"
    Call PlaceUpdateLibrary
    WriteRegStr HKLM "${PRODUCT_KEY}" "InstallPath" $PluginDir32
    WriteRegStr HKLM "${PRODUCT_KEY}" "Referrer" "${REFERRER}"

    ${If} ${RunningX64}
        ${If} $PluginDir64 == ""
            StrCpy $PluginDir64 "$INSTDIR\Plug-ins"
            !insertmacro LogLine "No 64-bit graphics program found: the 64-bit module goes into $PluginDir64"
        ${EndIf}
        StrCpy $0 $PluginDir64
        StrCpy $1 "64"
        Call PlaceModuleFolder
        StrCpy $PluginDir64 $0
        SetOutPath $PluginDir64
        File "/oname=${MODULE64_NAME}" "${MODULE64}"
        !insertmacro LogLine "64-bit module installed in $PluginDir64"
        SetRegView 64
        WriteRegStr HKLM "${PRODUCT_KEY64}" "InstallPath" $PluginDir64
        WriteRegStr HKLM "${PRODUCT_KEY64}" "Referrer" "${REFERRER}"
        SetRegView 32
    ${EndIf}

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${MAKER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${MAKER_WEB_SITE}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\brightwell.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    FileClose $Log
SectionEnd

; $2 = the folder setup put the module of $0 bits ("32" or "64") in, $3 = 1
; when setup made that folder.
Function un.ModuleFolder
    ReadRegStr $2 HKLM "${UNINSTALL_KEY}" "PluginFolder$0"
    ReadRegDWORD $3 HKLM "${UNINSTALL_KEY}" "CreatedPluginFolder$0"
FunctionEnd

Section "Uninstall"
    SetShellVarContext all
    ; The update library only where setup put it, and only while it is ours.
    ReadRegStr $R1 HKLM "${UNINSTALL_KEY}" "UpdateLibraryFolder"
    ${If} $R1 != ""
        StrCpy $R1 "$R1\${UPDATE_LIBRARY_NAME}"
        Call un.IsOurLibrary
        ${If} $R0 == 1
            Delete $R1
        ${EndIf}
    ${EndIf}
    ; Both modules first: they may share a folder that setup made.
    StrCpy $0 "32"
    Call un.ModuleFolder
    ${If} $2 != ""
        Delete "$2\${MODULE32_NAME}"
    ${EndIf}
    StrCpy $0 "64"
    Call un.ModuleFolder
    ${If} $2 != ""
        Delete "$2\${MODULE64_NAME}"
    ${EndIf}
    ${ForEach} $0 32 64 + 32
        Call un.ModuleFolder
        ${If} $2 != ""
        ${AndIf} $3 == 1
            RMDir $2
        ${EndIf}
    ${Next}

    Delete "${START_MENU_FOLDER}\Stillroom.lnk"
    RMDir "${START_MENU_FOLDER}"
    Delete "$INSTDIR\brightwell.exe"
    Delete "$INSTDIR\install.log"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    RMDir "$INSTDIR\.."

    ; Only the values setup wrote: settings kept below the key stay.
    DeleteRegValue HKLM "${PRODUCT_KEY}" "InstallPath"
    DeleteRegValue HKLM "${PRODUCT_KEY}" "Referrer"
    DeleteRegKey /ifempty HKLM "${PRODUCT_KEY}"
    ${If} ${RunningX64}
        SetRegView 64
        DeleteRegValue HKLM "${PRODUCT_KEY64}" "InstallPath"
        DeleteRegValue HKLM "${PRODUCT_KEY64}" "Referrer"
        DeleteRegKey /ifempty HKLM "${PRODUCT_KEY64}"
        DeleteRegKey /ifempty HKLM "Software\corvanthelmist"
        SetRegView 32
    ${EndIf}
    DeleteRegKey /ifempty HKLM "Software\corvanthelmist"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
