// Which filter modules the editor offers: those of its maker found in the
// plug-in folders, each module file once.
#pragma once

#include "plugin_list.h"

#include <functional>
#include <string>
#include <vector>

// The maker's own filters: category exactly "corvanthelmist" or beginning
// with "cv ".
bool IsMakerCategory(const std::string& category);

// Lists every folder in order and answers the distinct module paths
// (compared case-sensitively) of the entries taken: the maker's, or all
// with showAll. `list` is cleared before each folder and left cleared.
// `aroundFolder` wraps each folder's listing (the platform silences its
// error boxes there); unset, the folder is listed plainly.
std::vector<std::string> CollectFilterModules(pshost::TPSPluginList& list, const std::vector<std::string>& folders,
                                              bool showAll,
                                              const std::function<void(const std::function<void()>&)>& aroundFolder = {});

// What the progress window says while `filterName` runs.
std::wstring ApplyingFilterText(const std::wstring& filterName);
