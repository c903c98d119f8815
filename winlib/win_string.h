#pragma once
// CString: the text of a string resource (and any other wide text).

#include <windows.h>

#include <string>

class CString {
public:
    CString() = default;

    // Loads string nID from the module that holds it (AfxFindStringResourceHandle). When no module
    // holds it, or it is empty, the text becomes empty and the result is FALSE.
    BOOL LoadString(UINT nID);

    bool IsEmpty() const { return m_text.empty(); }
    operator LPCWSTR() const { return m_text.c_str(); }

private:
    std::wstring m_text;
};
