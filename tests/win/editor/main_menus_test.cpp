// The main window's menus as a user finds them, built in this process
// (Wine lets no process read another's menus): the fixed items with their
// shortcuts and disabled items, and the filter items of the plug-in folders,
// the maker's only unless Ctrl is held at start, each module once.
#include "main_commands.h"
#include "main_form.h"
#include "registry_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::Not;

// One menu entry reduced to what a user sees. The defaulted equality lets whole vectors of items
// be compared with EXPECT_EQ.
struct Item {
    std::wstring caption;  // "-" for a separator
    bool enabled;
    ULONG_PTR tag;
    bool operator==(const Item&) const = default;
};
// gtest finds this by argument-dependent lookup, so a failing comparison prints captions, disabled
// marks and tags instead of raw bytes.
void PrintTo(const Item& item, std::ostream* out) {
    *out << ::testing::PrintToString(item.caption) << (item.enabled ? "" : " (disabled)") << " tag " << item.tag;
}

// Reads each item by position and asks for its type, state, text and item data in one call.
std::vector<Item> itemsOf(HMENU menu) {
    std::vector<Item> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[256] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING | MIIM_DATA;
        info.dwTypeData = text;
        // A caption longer than the buffer is cut short to fit.
        info.cch = 256;
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        // A separator has no text, so it is recorded as "-", which is how the expected tables
        // below write it.
        const bool separator = info.fType & MFT_SEPARATOR;
        // a separator's state means nothing to a user
        items.push_back({separator ? L"-" : text, separator || !(info.fState & MFS_GRAYED), info.dwItemData});
    }
    return items;
}

// Keeps the menu's order, so the result can be matched against ordered lists or counted.
std::vector<std::wstring> captionsOf(const std::vector<Item>& items) {
    std::vector<std::wstring> captions;
    for (const Item& i : items) captions.push_back(i.caption);
    return captions;
}

// The items after the fixed ones: the filter items.
std::vector<Item> filterItems(HMENU menu, std::size_t fixed) {
    std::vector<Item> items = itemsOf(menu);
    // The clamp makes a menu with fewer than `fixed` items give an empty list instead of running
    // past the end: fixed 5 on a 3-item menu gives no filter items.
    return {items.begin() + static_cast<std::ptrdiff_t>(std::min(fixed, items.size())), items.end()};
}

// The fixture's registry member is constructed before each test body runs, so the plug-in folders
// are registered before start() builds the form.
class MainMenus : public ::testing::Test {
protected:
    // A main window as the program starts it, Ctrl held or not.
    std::unique_ptr<TMainForm> start(bool ctrlHeld) {
        // The Ctrl state is set for this thread before the form is built and its filter menus are
        // filled. It is cleared afterwards so later code starts with Ctrl up; 0x80 is the key-down
        // bit.
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_CONTROL] = ctrlHeld ? 0x80 : 0;
        SetKeyboardState(keys);
        auto form = std::make_unique<TMainForm>(GetModuleHandleW(nullptr), L"");
        form->BuildFilterMenus();
        keys[VK_CONTROL] = 0;
        SetKeyboardState(keys);
        return form;
    }
    vel::test::PluginFolders registry;
};

TEST_F(MainMenus, MenuBarAndPopUpsAsAUserSeesThem) {
    auto form = start(false);
    HMENU bar = GetMenu(form->Handle());
    ASSERT_NE(bar, nullptr);
    EXPECT_THAT(captionsOf(itemsOf(bar)),
                ElementsAreArray({L"&File", L"&Edit", L"&View", L"&Image", L"Fil&ters", L"&Help"}));
    // Each entry pairs a menu-bar position with the items expected first in that menu. Only that
    // prefix is compared, because filter items follow it.
    const struct {
        int menu;
        std::vector<Item> fixed;
    } menus[] = {
        {0,
         {{L"New Image From &Clipboard...\tCtrl+V", true, 0},
          {L"&Open Image...\tCtrl+O", true, 0},
          {L"Save &As...\tCtrl+S", true, 0},
          {L"-", true, 0},
          {L"E&xit\tAlt+F4", true, 0}}},
        {1,
         {{L"&Undo\tCtrl+Z", false, 0},
          {L"&Redo\tShift+Ctrl+Z", false, 0},
          {L"-", true, 0},
          {L"&Copy Image\tCtrl+C", true, 0},
          {L"&Paste New Image\tCtrl+V", true, 0}}},
        {2, {{L"Zoom &In", true, 0}, {L"Zoom &Out", true, 0}}},
        {3, {{L"Re&size...", true, 0}}},
        {4, {{L"Last &Filter\tCtrl+F", false, 0}, {L"-", true, 0}}},
        {5,
         {{L"&corvanthelmist Website", true, 0},
          {L"&Support Pages", true, 0},
          {L"-", true, 0},
          {L"About Stillroom...", true, 0},
          {L"-", true, 0}}},
    };
    // The pop-ups' fixed items differ from the bar's: the Help pop-up adds an update item, and
    // some captions lack the bar's accelerator marks.
    const TMainMenus& popups = form->Menus();
    const struct {
        HMENU menu;
        std::vector<Item> fixed;
    } popupMenus[] = {
        {popups.helpPopup,
         {{L"&corvanthelmist Website", true, 0},
          {L"Support Pages", true, 0},
          {L"-", true, 0},
          {L"About Stillroom...", true, 0},
          {L"Change Update Settings...", true, 0},
          {L"-", true, 0}}},
        {popups.filtersPopup,
         {{L"Last Filter\tCtrl+F", false, 0}, {L"&Get More Plugin Filters...", true, 0}, {L"-", true, 0}}},
        {popups.rotatePopup,
         {{L"Rotate Left 90 Degrees", true, 0},
          {L"Rotate &Right 90 Degrees\tCtrl+R", true, 0},
          {L"Rotate 180 Degrees", true, 0},
          {L"-", true, 0},
          {L"Flip Image Left/Right", true, 0},
          {L"Flip Image Upside Down", true, 0}}},
    };
    for (const auto& m : popupMenus) {
        const std::vector<Item> items = itemsOf(m.menu);
        // Checked first, so taking fixed.size() items from the front stays in range.
        ASSERT_GE(items.size(), m.fixed.size());
        EXPECT_EQ(std::vector<Item>(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(m.fixed.size())),
                  m.fixed);
    }
    // the pop-ups list the same filters as the menu bar
    EXPECT_EQ(filterItems(popups.filtersPopup, 3), filterItems(GetSubMenu(bar, 4), 2));
    EXPECT_EQ(filterItems(popups.helpPopup, 6), filterItems(GetSubMenu(bar, 5), 5));

    for (const auto& m : menus) {
        const std::vector<Item> items = itemsOf(GetSubMenu(bar, m.menu));
        ASSERT_GE(items.size(), m.fixed.size());
        EXPECT_EQ(std::vector<Item>(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(m.fixed.size())),
                  m.fixed)
            << "menu " << m.menu;
    }
}

TEST_F(MainMenus, FilterItemsOfTheMakerOnceEachWithTheirAboutItems) {
    auto form = start(false);
    HMENU bar = GetMenu(form->Handle());
    // The counts 2 and 5 are the lengths of the bar's fixed Filters and Help tables above.
    const std::vector<Item> filters = filterItems(GetSubMenu(bar, 4), 2);
    const std::vector<Item> abouts = filterItems(GetSubMenu(bar, 5), 5);
    const std::vector<std::wstring> names = captionsOf(filters);
    // the real module's folder is registered twice: one item
    EXPECT_EQ(std::count(names.begin(), names.end(), L"Velutine 2..."), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), L"Faulting Test"), 1);  // category "cv Tests"
    EXPECT_THAT(names, Not(Contains(L"Other Filter")));
    // Asserted, so the loop's abouts[i] stays in range.
    ASSERT_EQ(abouts.size(), filters.size());
    for (std::size_t i = 0; i < filters.size(); ++i) {
        // The tag is the item's zero-based place among the filter items, and the About item in the
        // same place carries the same tag: the third filter has tag 2, and its About item reads
        // "About " plus that filter's caption.
        EXPECT_EQ(filters[i].tag, i);
        EXPECT_EQ(abouts[i].caption, L"About " + filters[i].caption);
        EXPECT_EQ(abouts[i].tag, i);
    }
}

TEST_F(MainMenus, CtrlHeldAtStartListsEveryModule) {
    // With Ctrl held, the other vendor's folder is listed too, yet the doubly registered maker
    // folder still yields its module once.
    auto form = start(true);
    const std::vector<std::wstring> names = captionsOf(filterItems(GetSubMenu(GetMenu(form->Handle()), 4), 2));
    EXPECT_THAT(names, Contains(L"Other Filter"));
    EXPECT_EQ(std::count(names.begin(), names.end(), L"Velutine 2..."), 1);
}

}  // namespace
