#include "device_queries.h"

#include "device_platform.h"

#include <cstring>

namespace {

static_assert(sizeof(DISK_GEOMETRY) == 24, "the basic geometry request fills 24 bytes");
static_assert(sizeof(DISK_GEOMETRY_EX) == 40, "the extended geometry request fills a 40-byte buffer");
static_assert(sizeof(GET_LENGTH_INFORMATION) == 8, "the length request fills 8 bytes");

HANDLE OsHandleOf(const DevicePlatform& platform, int32_t nHandle) {
    return reinterpret_cast<HANDLE>(platform.pGetOsHandle(nHandle));
}

// One synchronous control request with no input; the returned byte count is never needed.
bool AskDevice(const DevicePlatform& platform, HANDLE hDevice, DWORD dwControlCode, void* pOut, DWORD dwOutSize) {
    DWORD dwReturned = 0;
    return platform.pDeviceIoControl(hDevice, dwControlCode, nullptr, 0, pOut, dwOutSize, &dwReturned, nullptr) !=
           FALSE;
}

}  // namespace

bool GetDiskGeometry(int32_t nHandle, DISK_GEOMETRY& geometry) {
    const DevicePlatform& platform = CurrentDevicePlatform();
    const HANDLE hDevice = OsHandleOf(platform, nHandle);
    if (hDevice == INVALID_HANDLE_VALUE)
        return false;
    // Zeroed, so fields that the device leaves unfilled read as 0.
    DISK_GEOMETRY_EX extended;
    std::memset(&extended, 0, sizeof extended);
    if (AskDevice(platform, hDevice, IOCTL_DISK_GET_DRIVE_GEOMETRY_EX, &extended, sizeof extended)) {
        geometry = extended.Geometry;
        return true;
    }
    return AskDevice(platform, hDevice, IOCTL_DISK_GET_DRIVE_GEOMETRY, &geometry, sizeof geometry);
}

int64_t GetDiskSizeFromGeometry(int32_t nHandle) {
    DISK_GEOMETRY geometry = {};
    if (!GetDiskGeometry(nHandle, geometry))
        return 0;
    // Every factor widened first: no partial product is formed in 32 bits. Unsigned arithmetic
    // keeps the low 64 bits of an oversized product without undefined behaviour.
    const uint64_t product = uint64_t{geometry.BytesPerSector} * uint64_t{geometry.SectorsPerTrack} *
                             uint64_t{geometry.TracksPerCylinder} * static_cast<uint64_t>(geometry.Cylinders.QuadPart);
    return static_cast<int64_t>(product);
}

int64_t GetDiskLength(int32_t nHandle) {
    const DevicePlatform& platform = CurrentDevicePlatform();
    const HANDLE hDevice = OsHandleOf(platform, nHandle);
    if (hDevice == INVALID_HANDLE_VALUE)
        return 0;
    GET_LENGTH_INFORMATION lengthInfo = {};
    if (!AskDevice(platform, hDevice, IOCTL_DISK_GET_LENGTH_INFO, &lengthInfo, sizeof lengthInfo))
        return 0;
    return lengthInfo.Length.QuadPart;
}

// A failed query counts as no medium, like a medium of unknown type.
int64_t QueryIsNoMedia(int32_t nHandle) {
    DISK_GEOMETRY geometry = {};
    return !GetDiskGeometry(nHandle, geometry) || geometry.MediaType == Unknown ? 1 : 0;
}

int64_t QueryIsRemovable(int32_t nHandle) {
    DISK_GEOMETRY geometry = {};
    return GetDiskGeometry(nHandle, geometry) && geometry.MediaType == RemovableMedia ? 1 : 0;
}

// The device's own value, 0 included; the default only when the device cannot be asked.
int64_t QuerySectorSize(int32_t nHandle) {
    DISK_GEOMETRY geometry = {};
    if (!GetDiskGeometry(nHandle, geometry))
        return DEFAULT_SECTOR_SIZE;
    return static_cast<int32_t>(geometry.BytesPerSector);
}

// The path goes to the system as the client sent it: no backslash appended, no letter taken out.
uint32_t QueryIsCdrom(const std::string& devicePath) {
    return CurrentDevicePlatform().pGetDriveTypeA(devicePath.c_str()) == DRIVE_CDROM ? 1 : 0;
}
