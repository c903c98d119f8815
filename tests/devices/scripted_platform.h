#pragma once
// Scripted answers for the device queries and volume names: a test fills g_script, and while a
// ScriptedPlatform lives the queries see these answers in place of the system's and record what
// they asked.

#include "device_platform.h"

#include <winioctl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The operating-system handle that the scripted _get_osfhandle gives for an open handle.
const HANDLE SCRIPTED_DEVICE = reinterpret_cast<HANDLE>(intptr_t{0x4D0});

struct DeviceRequest {
    HANDLE hDevice;
    DWORD dwControlCode;
    bool bHasInput;
    DWORD dwOutSize;
    bool bOutZeroed;  // the output buffer held only zeros when the request was made
    bool bHasByteCount;
    bool bOverlapped;
};

struct Script {
    // Device side.
    bool bHandleOpen = true;
    bool bExtendedAccepted = false;
    std::vector<uint8_t> extendedFill;  // written to the front of the extended buffer on success
    bool bBasicAccepted = false;
    DISK_GEOMETRY basic = {};
    bool bLengthAccepted = false;
    int64_t llLength = 0;
    UINT uDriveType = DRIVE_FIXED;
    std::vector<DeviceRequest> requests;
    std::vector<std::string> driveTypePaths;

    // Volume side: root path -> label; a root without an entry fails. A label is written as given,
    // with no terminator of its own (the buffer's zeros end it).
    std::map<std::string, std::string> labelsA;
    std::map<std::wstring, std::wstring> labelsW;
    std::vector<std::wstring> queriedRoots;  // narrow roots widened byte by byte
    std::vector<DWORD> labelSizes;
    bool bLabelBuffersZeroed = true;
};

extern Script g_script;

class ScriptedPlatform {
public:
    ScriptedPlatform();
    ~ScriptedPlatform();
    ScriptedPlatform(const ScriptedPlatform&) = delete;
    ScriptedPlatform& operator=(const ScriptedPlatform&) = delete;

private:
    const DevicePlatform& m_previous;
};

DISK_GEOMETRY MakeGeometry(int64_t llCylinders, MEDIA_TYPE mediaType, DWORD dwTracks, DWORD dwSectors, DWORD dwBytes);

// Names a parameterised case after the `name` field of its table row.
struct CaseName {
    template <class Param>
    std::string operator()(const testing::TestParamInfo<Param>& p) const {
        return p.param.name;
    }
};
