/*
 * Keeps one shell manager per process: an atomic flag is claimed first, and only then is the shell
 * allocator fetched.
 */
#include "shell_manager.h"

#include <windows.h>

#include <shlobj.h>

#include <stdexcept>

std::atomic<bool> CShellManager::s_bExists{false};

CShellManager::CShellManager() {
    if (s_bExists.exchange(true))
        throw std::logic_error("a shell manager exists already");
    if (FAILED(::SHGetMalloc(&m_pMalloc)) || m_pMalloc == nullptr) {
        // On failure the claim is given back, so a later attempt can succeed.
        s_bExists = false;
        throw std::runtime_error("the shell's memory allocator is not available");
    }
}

CShellManager::~CShellManager() {
    m_pMalloc->Release();
    s_bExists = false;
}
