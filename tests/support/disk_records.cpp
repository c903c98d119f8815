/*
 * Builds the request records for the tests. Each record is a header of magic, tag, op and length
 * laid over a seeded byte pattern, followed by op-specific fields written with With and text
 * written with its terminator. Every builder takes and returns a vector by value, so the calls
 * chain.
 */
#include "disk_records.h"

#include <algorithm>
#include <utility>

Bytes PatternBytes(size_t size, uint32_t seed) {
    Bytes bytes(size);
    uint32_t state = seed;
    for (auto& byte : bytes) {
        // A linear congruential step that keeps the top byte. The same seed always gives the same
        // bytes, and MakeRecord uses the tag as the seed.
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return bytes;
}

Bytes MakeRecord(int32_t nOp, size_t size, uint32_t dwTag, uint32_t dwLength) {
    // A size below the header is raised to the header size so that the four fields fit. dwLength
    // is stored as given, so it may differ from the record's real size.
    Bytes record = PatternBytes(size < DISK_MESSAGE_HEADER_SIZE ? DISK_MESSAGE_HEADER_SIZE : size, dwTag);
    StoreField<uint32_t>(record.data(), DiskMessage::MAGIC, DISK_MESSAGE_MAGIC);
    StoreField<uint32_t>(record.data(), DiskMessage::TAG, dwTag);
    StoreField<int32_t>(record.data(), DiskMessage::OP, nOp);
    StoreField<uint32_t>(record.data(), DiskMessage::LENGTH, dwLength);
    return record;
}

Bytes MakeRecord(int32_t nOp, size_t size, uint32_t dwTag) {
    return MakeRecord(nOp, size, dwTag, static_cast<uint32_t>(size));
}

Bytes WithNarrowText(Bytes record, size_t offset, const std::string& text) {
    std::copy(text.begin(), text.end(), record.begin() + static_cast<ptrdiff_t>(offset));
    record[offset + text.size()] = 0;
    return record;
}

Bytes WithWideText(Bytes record, size_t offset, const std::wstring& text) {
    // i runs up to and including text.size(), so the last store writes the 0 terminator. Each
    // character takes 2 bytes, so L"ab" fills 6 bytes.
    for (size_t i = 0; i <= text.size(); ++i)
        StoreField<uint16_t>(record.data(), offset + 2 * i, i < text.size() ? static_cast<uint16_t>(text[i]) : 0);
    return record;
}

Bytes OpenRequest(const std::string& path, uint32_t dwTag) {
    // Sized to end exactly at the path's terminator; a 5-character path gives OPEN_PATH + 6 bytes.
    return WithNarrowText(MakeRecord(DISK_OP_OPEN, DiskMessage::OPEN_PATH + path.size() + 1, dwTag),
                          DiskMessage::OPEN_PATH, path);
}

Bytes ReadRequest(int32_t nHandle, uint32_t dwCount) {
    return With(With(MakeRecord(DISK_OP_READ, 24), DiskMessage::HANDLE, nHandle), DiskMessage::COUNT, dwCount);
}

Bytes ReadAtRequest(int32_t nHandle, int64_t llPosition, uint32_t dwReadCount, uint32_t dwTag) {
    Bytes record = With(MakeRecord(DISK_OP_READ_AT, 36, dwTag), DiskMessage::HANDLE, nHandle);
    return With(With(std::move(record), DiskMessage::POSITION, llPosition), DiskMessage::READ_COUNT, dwReadCount);
}

Bytes HandleOpRequest(int32_t nOp, int32_t nHandle, int64_t llPosition) {
    return With(With(MakeRecord(nOp, 32), DiskMessage::HANDLE, nHandle), DiskMessage::POSITION, llPosition);
}
