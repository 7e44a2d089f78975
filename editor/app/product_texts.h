// The editor's fixed texts: who makes it, what it is called, its version,
// and the lines its About box shows.
#pragma once

namespace product {

inline constexpr wchar_t kCompany[] = L"corvanthelmist";
inline constexpr wchar_t kProduct[] = L"Stillroom";
inline constexpr wchar_t kVersion[] = L"1.11";
inline constexpr wchar_t kNotice[] =
    L"Copyright \u00A9 corvanthelmist. All rights reserved.\n"
    L"Stillroom is free to use with the maker's filter plug-ins.";
inline constexpr wchar_t kAcknowledgements[] =
    L"Image files are read and written through the Windows Imaging Component.\n"
    L"Photoshop is a trademark of Adobe Inc.";

}  // namespace product
