/*
 * Wraps menu handles it does not own; a null handle gives no object, and AppendMenu forwards its
 * arguments unchanged.
 */
#include "menu.h"

std::optional<CMenu> CMenu::FromHandle(HMENU hMenu) {
    if (hMenu == nullptr)
        return std::nullopt;
    return CMenu(hMenu);
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCWSTR lpszNewItem) {
    return ::AppendMenuW(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}
