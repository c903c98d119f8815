/*
 * Keeps the device calls the server consults: a constant table of the real system calls and an
 * atomic pointer that lookups load and installs swap.
 */
#include "device_platform.h"

#include <io.h>

#include <atomic>

namespace {

const DevicePlatform kRealDevicePlatform = {
    _get_osfhandle, DeviceIoControl, GetDriveTypeA, GetVolumeInformationA, GetVolumeInformationW,
};

// Constant-initialised, so it is valid before any static constructor runs.
std::atomic<const DevicePlatform*> g_pCurrentPlatform{&kRealDevicePlatform};

}  // namespace

const DevicePlatform& RealDevicePlatform() {
    return kRealDevicePlatform;
}

const DevicePlatform& CurrentDevicePlatform() {
    return *g_pCurrentPlatform.load(std::memory_order_acquire);
}

// Returns the old table, so a test can put it back afterwards.
const DevicePlatform& InstallDevicePlatform(const DevicePlatform& platform) {
    return *g_pCurrentPlatform.exchange(&platform, std::memory_order_acq_rel);
}
