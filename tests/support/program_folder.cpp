#include "program_folder.h"

#include <windows.h>

#include <vector>

std::wstring ProgramFolder() {
    std::vector<wchar_t> path(MAX_PATH);
    DWORD length = 0;
    // A path that fills the buffer may have been cut short.
    while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) == path.size())
        path.resize(path.size() * 2);
    const std::wstring file(path.data(), length);
    return file.substr(0, file.find_last_of(L'\\'));
}
