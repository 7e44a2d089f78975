/*
 * Gathers the filter modules to offer by listing each plug-in folder into a shared list and taking
 * entries whose category passes IsMakerCategory, unless showAll is set. Each module path is kept
 * once, in first-seen order. ApplyingFilterText builds the progress caption.
 */
#include "filter_modules.h"

#include <algorithm>

bool IsMakerCategory(const std::string& category) {
    // Prefix test: "cv Blur" passes, while "CV Blur" and "cvBlur" do not.
    return category == "corvanthelmist" || category.compare(0, 3, "cv ") == 0;
}

std::vector<std::string> CollectFilterModules(pshost::TPSPluginList& list, const std::vector<std::string>& folders,
                                              bool showAll,
                                              const std::function<void(const std::function<void()>&)>& aroundFolder) {
    std::vector<std::string> modules;
    for (const std::string& folder : folders) {
        list.Clear();
        const auto addFolder = [&] { list.AddFolder(folder, false); };
        if (aroundFolder) {
            aroundFolder(addFolder);
        } else {
            addFolder();
        }
        for (int i = 0; i < list.Count(); ++i) {
            const pshost::TPSPluginInfo& entry = list.Items(i);
            if (!showAll && !IsMakerCategory(entry.Category)) continue;
            // The linear search keeps only the first occurrence and preserves folder order.
            if (std::find(modules.begin(), modules.end(), entry.FileName) == modules.end())
                modules.push_back(entry.FileName);
        }
    }
    list.Clear();
    return modules;
}

std::wstring ApplyingFilterText(const std::wstring& filterName) {
    // "Blur..." stays "Applying Filter Blur...", while "Blur" gains the dots.
    const bool ellipsis = filterName.size() >= 3 && filterName.compare(filterName.size() - 3, 3, L"...") == 0;
    return L"Applying Filter " + filterName + (ellipsis ? L"" : L"...");
}
