#include "temp_folder.h"

#include "wait_until.h"

#include <windows.h>

#include <atomic>
#include <stdexcept>

namespace {

// A file held open by a process that has just ended may take a moment to be released.
constexpr DWORD RELEASE_WAIT_MS = 30000;

bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

// A new folder of its own: one that a killed run left under the same name (process ids repeat from
// run to run) is passed over, not shared.
TempFolder::TempFolder() {
    static std::atomic<int> s_count{0};
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string prefix =
        std::string(temp) + "quorvane-server-test-" + std::to_string(GetCurrentProcessId()) + "-";
    do
        m_folder = prefix + std::to_string(s_count++);
    while (!CreateDirectoryA(m_folder.c_str(), nullptr) && GetLastError() == ERROR_ALREADY_EXISTS);
}

TempFolder::~TempFolder() {
    Remove();
}

std::string TempFolder::NewFile(const Bytes& content) {
    const std::string path = m_folder + "\\data-" + std::to_string(m_files.size()) + ".bin";
    m_files.push_back(path);
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot create " + path);
    DWORD written = 0;
    const BOOL ok = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
    if (!ok || written != content.size())
        throw std::runtime_error("cannot write " + path);
    return path;
}

bool TempFolder::Remove() {
    const bool removed = WaitUntil(
        [&] {
            for (const std::string& path : m_files)
                DeleteFileA(path.c_str());
            RemoveDirectoryA(m_folder.c_str());
            return !Exists(m_folder);
        },
        RELEASE_WAIT_MS);
    if (removed)
        m_files.clear();
    return removed;
}
