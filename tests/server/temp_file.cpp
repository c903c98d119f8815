/*
 * Writes the given bytes to data.bin in a new folder under the system temporary folder, named by
 * process id and a per-process counter, and deletes both when destroyed.
 */
#include "temp_file.h"

#include <windows.h>

#include <atomic>
#include <stdexcept>

TempFile::TempFile(const Bytes& content) {
    static std::atomic<int> s_count{0};
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    m_folder = std::string(temp) + "quorvane-server-test-" + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(s_count++);
    CreateDirectoryA(m_folder.c_str(), nullptr);
    m_path = m_folder + "\\data.bin";
    const HANDLE file = CreateFileA(m_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot create " + m_path);
    DWORD written = 0;
    const BOOL ok = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
    // A short write counts as a failure, as does a failed WriteFile, and the handle is closed
    // before either throws.
    if (!ok || written != content.size())
        throw std::runtime_error("cannot write " + m_path);
}

TempFile::~TempFile() {
    // The file goes first, because RemoveDirectoryA removes only an empty folder.
    DeleteFileA(m_path.c_str());
    RemoveDirectoryA(m_folder.c_str());
}
