// Command identifiers of the main window's menus, toolbar and keys.
#pragma once

enum MainCommand : unsigned {
    cmPasteNewImage = 101,
    cmOpen,
    cmSaveAs,
    cmExit,
    cmUndo,
    cmRedo,
    cmCopy,
    cmZoomIn,
    cmZoomOut,
    cmResize,
    cmLastFilter,
    cmWebsite,
    cmSupport,
    cmAbout,
    cmUpdateSettings,
    cmGetMoreFilters,
    cmRotateLeft,
    cmRotateRight,
    cmRotate180,
    cmFlipLeftRight,
    cmFlipUpsideDown,
    cmCollapse,
    cmPagerMaximise,
};

// Filter items carry the plug-in list index of their entry: the command is
// the base plus the index.
inline constexpr unsigned kFilterItemBase = 1000;
inline constexpr unsigned kFilterAboutItemBase = 3000;
inline constexpr unsigned kMaxFilterItems = 2000;
