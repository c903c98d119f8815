/*
 * Finds files beside the running test program and opens one as a data-only image, so its resources
 * can be found and copied without running it. QuorvaneExe builds that module on its first call and
 * keeps it for the rest of the program. Bytes reads through whatever handle the constructor got,
 * and that handle is null when loading failed.
 */
#include "resource_module.h"

std::wstring SiblingPath(const wchar_t* fileName) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A result equal to the buffer size means the path was cut off, so the buffer doubles and
        // the call repeats.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return path.substr(0, path.find_last_of(L"\\/") + 1) + fileName;
}

ResourceModule::ResourceModule(const std::wstring& path)
    : m_hModule(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}

ResourceModule::~ResourceModule() {
    if (m_hModule)
        FreeLibrary(m_hModule);
}

std::vector<uint8_t> ResourceModule::Bytes(LPCWSTR type, WORD id, WORD language) const {
    HRSRC info = FindResourceExW(m_hModule, type, MAKEINTRESOURCEW(id), language);
    if (!info)
        return {};
    HGLOBAL loaded = LoadResource(m_hModule, info);
    auto data = static_cast<const uint8_t*>(LockResource(loaded));
    if (!data)
        return {};
    return std::vector<uint8_t>(data, data + SizeofResource(m_hModule, info));
}

std::wstring QuorvaneExePath() {
    return SiblingPath(L"Quorvane.exe");
}

const ResourceModule& QuorvaneExe() {
    static const ResourceModule module(QuorvaneExePath());
    return module;
}
