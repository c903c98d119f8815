/*
 * Finds handlers. Find starts at one map and follows each base getter, returning the first
 * matching row, so a derived row hides a base row for the same message or command. DispatchToMap
 * runs that row's thunk and passes back its result.
 */
#include "message_map.h"

namespace {

// Menu items and accelerators send notification codes 0 and 1; buttons send BN_CLICKED (0).
// Other control notifications are not commands.
bool IsCommand(WPARAM wParam) {
    // An edit control's EN_CHANGE, for example, has a code above 1 and so matches no command row.
    return HIWORD(wParam) <= 1;
}

bool Matches(const MessageMapEntry& entry, UINT nMessage, WPARAM wParam) {
    if (entry.nMessage != nMessage)
        return false;
    return nMessage != WM_COMMAND || (IsCommand(wParam) && entry.nID == LOWORD(wParam));
}

}  // namespace

const MessageMapEntry* MessageMap::Find(UINT nMessage, WPARAM wParam) const {
    for (const MessageMap* map = this; map != nullptr; map = map->m_pfnGetBaseMap ? map->m_pfnGetBaseMap() : nullptr) {
        for (size_t i = 0; i < map->m_nEntries; ++i) {
            if (Matches(map->m_pEntries[i], nMessage, wParam))
                return &map->m_pEntries[i];
        }
    }
    return nullptr;
}

bool CCmdTarget::DispatchToMap(UINT nMessage, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const MessageMapEntry* entry = GetMessageMap()->Find(nMessage, wParam);
    if (entry == nullptr)
        return false;
    result = entry->pfnInvoke(*this, wParam, lParam);
    return true;
}

const MessageMap* CCmdTarget::GetThisMessageMap() {
    static constexpr MessageMap map{nullptr};
    return &map;
}
