#pragma once
// The platform calls behind the device queries and the volume names, gathered in one table so that
// tests can script the answers and check the decisions taken on them. The server uses the real calls.

#include <windows.h>

#include <cstdint>

struct DevicePlatform {
    intptr_t(__cdecl* pGetOsHandle)(int nHandle);  // _get_osfhandle
    BOOL(WINAPI* pDeviceIoControl)
    (HANDLE hDevice,
     DWORD dwControlCode,
     LPVOID pIn,
     DWORD dwInSize,
     LPVOID pOut,
     DWORD dwOutSize,
     LPDWORD pdwReturned,
     LPOVERLAPPED pOverlapped);
    UINT(WINAPI* pGetDriveTypeA)(LPCSTR pszRootPath);
    BOOL(WINAPI* pGetVolumeInformationA)
    (LPCSTR pszRootPath,
     LPSTR pszLabel,
     DWORD dwLabelSize,
     LPDWORD pdwSerial,
     LPDWORD pdwMaxComponent,
     LPDWORD pdwFlags,
     LPSTR pszFileSystem,
     DWORD dwFileSystemSize);
    BOOL(WINAPI* pGetVolumeInformationW)
    (LPCWSTR pszRootPath,
     LPWSTR pszLabel,
     DWORD dwLabelSize,
     LPDWORD pdwSerial,
     LPDWORD pdwMaxComponent,
     LPDWORD pdwFlags,
     LPWSTR pszFileSystem,
     DWORD dwFileSystemSize);
};

// The operating system's own calls.
const DevicePlatform& RealDevicePlatform();

// The table in use: the real calls unless a test has installed another.
const DevicePlatform& CurrentDevicePlatform();

// Installs `platform` (which must outlive its use) and returns the table it replaces. Meant for
// tests, which swap tables while no server thread is asking the device.
const DevicePlatform& InstallDevicePlatform(const DevicePlatform& platform);
