#include "win_string.h"

#include "win_app.h"

BOOL CString::LoadString(UINT nID) {
    m_text.clear();
    HINSTANCE module = AfxFindStringResourceHandle(nID);
    if (module == nullptr)
        return FALSE;
    // With no buffer, LoadStringW hands out the resource's own text and its length, whatever it is.
    const wchar_t* text = nullptr;
    int length = ::LoadStringW(module, nID, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || text == nullptr)
        return FALSE;
    m_text.assign(text, static_cast<size_t>(length));
    return TRUE;
}
