#pragma once
// Request records as a client builds them, and field access to the records it gets back. Layout,
// offsets and byte order are those of disk_message.h.

#include "disk_message.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// A record of `size` bytes declaring dwLength: the header, then a pattern that tells every byte
// apart, so that bytes carried back unchanged can be checked.
Bytes MakeRecord(int32_t nOp, size_t size, uint32_t dwTag = 0x5EED0000);
Bytes MakeRecord(int32_t nOp, size_t size, uint32_t dwTag, uint32_t dwLength);
// size + 1 bytes of content for a narrow text field (its terminator included), and 2 * (size + 1)
// for a wide one.
Bytes WithNarrowText(Bytes record, size_t offset, const std::string& text);
Bytes WithWideText(Bytes record, size_t offset, const std::wstring& text);
Bytes PatternBytes(size_t size, uint32_t seed);

template <class T>
Bytes With(Bytes record, size_t offset, T value) {
    StoreField(record.data(), offset, value);
    return record;
}

template <class T>
T Field(const Bytes& record, size_t offset) {
    return LoadField<T>(record.data(), offset);
}

// Requests of the file operations.
Bytes OpenRequest(const std::string& path, uint32_t dwTag = 0x5EED0000);
Bytes ReadRequest(int32_t nHandle, uint32_t dwCount);
Bytes ReadAtRequest(int32_t nHandle, int64_t llPosition, uint32_t dwReadCount, uint32_t dwTag = 0x5EED0000);
// A 32-byte request of ops 3 to 11: nHandle and llPosition.
Bytes HandleOpRequest(int32_t nOp, int32_t nHandle, int64_t llPosition = 0);
