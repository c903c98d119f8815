/*
 * Supplies scripted versions of the five system calls that the device queries and volume names
 * make. The handlers answer from the global g_script and record every call they get. A
 * ScriptedPlatform installs the table when it is constructed and resets g_script, so a test has to
 * fill g_script after the object exists. Its destructor puts the earlier table back. Device
 * requests are answered by control code, and only when that code's accepted flag is set. Label
 * queries look the root path up in the map for their character width.
 */
#include "scripted_platform.h"

#include <algorithm>
#include <cstring>

Script g_script;

namespace {

// True when every byte is zero. It is also true for a zero-length buffer, because all_of over an
// empty range holds.
bool AllZero(const void* p, size_t nBytes) {
    const auto* bytes = static_cast<const uint8_t*>(p);
    return std::all_of(bytes, bytes + nBytes, [](uint8_t b) { return b == 0; });
}

intptr_t __cdecl ScriptedGetOsHandle(int) {
    // The descriptor number is ignored: every call gives SCRIPTED_DEVICE while bHandleOpen is set,
    // and -1 otherwise.
    return g_script.bHandleOpen ? reinterpret_cast<intptr_t>(SCRIPTED_DEVICE) : -1;
}

BOOL Answer(void* pOut, DWORD dwOutSize, const void* pData, size_t nData) {
    // Copies the smaller of the two sizes, so a short buffer gets only a prefix. For example, the
    // 8-byte llLength sent into a 4-byte buffer copies 4 bytes. No byte count is written, and the
    // result is always TRUE.
    std::memcpy(pOut, pData, std::min<size_t>(dwOutSize, nData));
    return TRUE;
}

BOOL WINAPI ScriptedDeviceIoControl(HANDLE hDevice,
                                    DWORD dwControlCode,
                                    LPVOID pIn,
                                    DWORD dwInSize,
                                    LPVOID pOut,
                                    DWORD dwOutSize,
                                    LPDWORD pdwReturned,
                                    LPOVERLAPPED pOverlapped) {
    // Recorded before the switch, so refused and unknown requests are listed too. The zero check
    // on pOut runs before Answer writes into it.
    g_script.requests.push_back({hDevice, dwControlCode, pIn != nullptr || dwInSize != 0, dwOutSize,
                                 AllZero(pOut, dwOutSize), pdwReturned != nullptr, pOverlapped != nullptr});
    // Unknown codes, and codes whose accepted flag is false, fall out of the switch and return
    // FALSE.
    switch (dwControlCode) {
        case IOCTL_DISK_GET_DRIVE_GEOMETRY_EX:
            if (g_script.bExtendedAccepted)
                return Answer(pOut, dwOutSize, g_script.extendedFill.data(), g_script.extendedFill.size());
            break;
        case IOCTL_DISK_GET_DRIVE_GEOMETRY:
            if (g_script.bBasicAccepted)
                return Answer(pOut, dwOutSize, &g_script.basic, sizeof g_script.basic);
            break;
        case IOCTL_DISK_GET_LENGTH_INFO:
            if (g_script.bLengthAccepted)
                return Answer(pOut, dwOutSize, &g_script.llLength, sizeof g_script.llLength);
            break;
    }
    return FALSE;
}

UINT WINAPI ScriptedGetDriveTypeA(LPCSTR pszRootPath) {
    // Every path gets the same uDriveType; the path is only recorded.
    g_script.driveTypePaths.push_back(pszRootPath);
    return g_script.uDriveType;
}

template <class Char>
BOOL ScriptedLabel(const std::map<std::basic_string<Char>, std::basic_string<Char>>& labels,
                   const std::basic_string<Char>& root,
                   Char* pszLabel,
                   DWORD dwLabelSize) {
    // Widens one character at a time, so narrow and wide roots land in the same list and compare
    // equal for ASCII.
    g_script.queriedRoots.push_back(std::wstring(root.begin(), root.end()));
    g_script.labelSizes.push_back(dwLabelSize);
    // The AND is sticky: one non-zero buffer in any call keeps the flag false until g_script is
    // reset.
    g_script.bLabelBuffersZeroed = g_script.bLabelBuffersZeroed && AllZero(pszLabel, dwLabelSize * sizeof(Char));
    const auto found = labels.find(root);
    if (found == labels.end())
        return FALSE;
    // Writes at most dwLabelSize characters and adds no terminator. A 300-character label sent
    // into a 260-character buffer fills all 260 characters with no zero after them.
    std::copy_n(found->second.begin(), std::min<size_t>(found->second.size(), dwLabelSize), pszLabel);
    return TRUE;
}

BOOL WINAPI ScriptedGetVolumeInformationA(LPCSTR pszRootPath,
                                          LPSTR pszLabel,
                                          DWORD dwLabelSize,
                                          LPDWORD,
                                          LPDWORD,
                                          LPDWORD,
                                          LPSTR,
                                          DWORD) {
    return ScriptedLabel(g_script.labelsA, std::string(pszRootPath), pszLabel, dwLabelSize);
}

BOOL WINAPI ScriptedGetVolumeInformationW(LPCWSTR pszRootPath,
                                          LPWSTR pszLabel,
                                          DWORD dwLabelSize,
                                          LPDWORD,
                                          LPDWORD,
                                          LPDWORD,
                                          LPWSTR,
                                          DWORD) {
    return ScriptedLabel(g_script.labelsW, std::wstring(pszRootPath), pszLabel, dwLabelSize);
}

// Aggregate initialisation, so this order must match the order of the fields in DevicePlatform.
const DevicePlatform kScriptedPlatform = {
    ScriptedGetOsHandle,           ScriptedDeviceIoControl,       ScriptedGetDriveTypeA,
    ScriptedGetVolumeInformationA, ScriptedGetVolumeInformationW,
};

}  // namespace

// InstallDevicePlatform returns the table it replaces, and m_previous keeps that for the
// destructor. Resetting g_script afterwards clears anything left by an earlier test.
ScriptedPlatform::ScriptedPlatform() : m_previous(InstallDevicePlatform(kScriptedPlatform)) {
    g_script = Script();
}

ScriptedPlatform::~ScriptedPlatform() {
    // Only the table is restored; g_script keeps its recorded requests until the next
    // ScriptedPlatform resets it.
    InstallDevicePlatform(m_previous);
}

// Fills all five DISK_GEOMETRY fields from the arguments, in the struct's own order.
DISK_GEOMETRY MakeGeometry(int64_t llCylinders, MEDIA_TYPE mediaType, DWORD dwTracks, DWORD dwSectors, DWORD dwBytes) {
    DISK_GEOMETRY geometry = {};
    geometry.Cylinders.QuadPart = llCylinders;
    geometry.MediaType = mediaType;
    geometry.TracksPerCylinder = dwTracks;
    geometry.SectorsPerTrack = dwSectors;
    geometry.BytesPerSector = dwBytes;
    return geometry;
}
