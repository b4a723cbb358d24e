#pragma once

// The command table of the main program: the menu tree (menu resource 100)
// and the accelerator table "TARACC". The frame builds its menu bar, its
// accelerators and its command dispatch from these two tables alone.

#include <QKeySequence>
#include <span>
#include <string_view>

namespace tarvik::shell {

enum class MenuEntryKind { Item, Separator, SubMenu, EndSubMenu, TopMenu };

/// One row of the menu tree, in order. A TopMenu row starts a top-level menu;
/// SubMenu opens a pop-up inside the current menu, EndSubMenu closes it.
struct MenuEntry {
    MenuEntryKind kind;
    std::string_view text; ///< as stored, "&" marks the mnemonic
    std::string_view hint; ///< key hint shown right-aligned, may be empty
    int command = 0;
    bool checkable = false;
    bool checkedInResource = false;
};

std::span<const MenuEntry> MenuTree();

struct Accelerator {
    QKeySequence key;
    int command;
};

std::span<const Accelerator> Accelerators();

/// Commands that only an active child window carries out: grayed until the
/// active child enables them.
bool IsChildCommand(int id);

/// The five callbook commands, grayed when a callbook file is missing.
bool IsCallbookCommand(int id);

/// Index of the "&Window" menu, to which the MDI child list is appended.
inline constexpr int kWindowMenuIndex = 7;

} // namespace tarvik::shell
