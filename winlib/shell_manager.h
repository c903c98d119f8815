#pragma once
// CShellManager: the application's hold on the shell while its dialogs run. At most one exists in
// the process at a time. It holds the shell's memory allocator and releases it when destroyed.

#include <atomic>

struct IMalloc;

class CShellManager {
public:
    // Throws std::logic_error when a shell manager exists already, std::runtime_error when the
    // shell's allocator cannot be had.
    CShellManager();
    ~CShellManager();
    CShellManager(const CShellManager&) = delete;
    CShellManager& operator=(const CShellManager&) = delete;

private:
    static std::atomic<bool> s_bExists;
    IMalloc* m_pMalloc = nullptr;
};
