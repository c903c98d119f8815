#pragma once
// Queries about the storage device behind an open run-time file handle, and the answers of the
// device requests built from them. Every failure has an answer: nothing here reports an error.

#include <windows.h>
#include <winioctl.h>

#include <cstdint>
#include <string>

constexpr int64_t DEFAULT_SECTOR_SIZE = 512;

// The device's geometry: the extended request first, the basic one when that is refused.
bool GetDiskGeometry(int32_t nHandle, DISK_GEOMETRY& geometry);
// Bytes per sector x sectors per track x tracks per cylinder x cylinders, in 64 bits; 0 on failure.
int64_t GetDiskSizeFromGeometry(int32_t nHandle);
// The device's length in bytes; 0 on failure.
int64_t GetDiskLength(int32_t nHandle);

// Answers written into llValue (ops 7, 8, 10) and nResult (op 13).
int64_t QueryIsNoMedia(int32_t nHandle);
int64_t QueryIsRemovable(int32_t nHandle);
int64_t QuerySectorSize(int32_t nHandle);
uint32_t QueryIsCdrom(const std::string& devicePath);
