// The deliverables as a host meets them: copied alone into an empty folder,
// each loads and offers its entry points by their plain names. A DLL that
// still needed a runtime library beside it would fail to load here.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Deliverable {
    const char* path;
    std::vector<const char*> exports;
};

std::vector<Deliverable> deliverables() {
    std::vector<Deliverable> list = {{VEL_FILTER_MODULE, {"ENTRYPOINT"}}};
#ifdef VEL_INSTALLER_PLUGIN
    list.push_back({VEL_INSTALLER_PLUGIN,
                    {"NSISDetectPhotoshopDirectory", "NSISDetectPreviousInstall", "NSISGetBitDepth",
                     "NSISGetDisplayName", "NSISGetPluginFolder", "NSISPopulateDirectoriesMultiple",
                     "NSISPopulateDirectoriesSingle", "NSISPopulateDirectoriesSingle64"}});
#endif
    return list;
}

std::string makeEmptyFolder() {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string folder = std::string(temp) + "vel-load-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

TEST(Deliverables, LoadAloneFromAnyFolderAndExportPlainNames) {
    const std::string folder = makeEmptyFolder();
    for (const Deliverable& d : deliverables()) {
        SCOPED_TRACE(d.path);
        std::string name = d.path;
        name = name.substr(name.find_last_of("/\\") + 1);
        const std::string copy = folder + "\\" + name;
        ASSERT_TRUE(CopyFileA(d.path, copy.c_str(), FALSE)) << GetLastError();

        HMODULE module = LoadLibraryExA(copy.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        ASSERT_NE(module, nullptr) << "load error " << GetLastError();
        for (const char* exportName : d.exports)
            EXPECT_NE(GetProcAddress(module, exportName), nullptr) << exportName;
        FreeLibrary(module);
        DeleteFileA(copy.c_str());
    }
    RemoveDirectoryA(folder.c_str());
}

}  // namespace
