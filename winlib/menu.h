#pragma once
// CMenu: a view of a menu that belongs to a window (the system menu). It never destroys the menu.

#include <windows.h>

#include <optional>

class CMenu {
public:
    // No menu object for a null handle.
    static std::optional<CMenu> FromHandle(HMENU hMenu);

    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCWSTR lpszNewItem = nullptr);

    HMENU m_hMenu;

private:
    explicit CMenu(HMENU hMenu) : m_hMenu(hMenu) {}
};
