#pragma once
// The DiskMessage record of the loopback protocol: the one place that states its byte order,
// its header, the offset of every field and the layouts of the replies built anew.
//
// All integers are little-endian and lie at fixed offsets from the first byte of the record, with
// no alignment: fields are read and written through memcpy. A record ends where its own dwLength
// says; DiskRecordView is the bounded way to read a received request.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

enum DiskOp : int32_t {
    DISK_OP_OPEN = 0,
    DISK_OP_READ = 1,
    DISK_OP_READ_AT = 2,
    DISK_OP_SEEK = 3,
    DISK_OP_TELL = 4,
    DISK_OP_CLOSE = 5,
    DISK_OP_SEEK_END = 6,
    DISK_OP_IS_NO_MEDIA = 7,
    DISK_OP_IS_REMOVABLE = 8,
    DISK_OP_GET_GEOMETRY_SIZE = 9,
    DISK_OP_GET_SECTOR_SIZE = 10,
    DISK_OP_GET_LENGTH = 11,
    DISK_OP_GET_VOLUME_NAME_A = 12,
    DISK_OP_IS_CDROM = 13,
    DISK_OP_ECHO = 14,
    DISK_OP_END_CONNECTION = 15,
    DISK_OP_QUIT = 16,
    DISK_OP_GET_VOLUME_NAME_W = 17,
};

constexpr uint32_t DISK_MESSAGE_MAGIC = 0xF2183789;  // on the wire: 89 37 18 F2
constexpr uint32_t DISK_MESSAGE_HEADER_SIZE = 16;

// Field offsets. One offset serves different fields in different operations.
namespace DiskMessage {
// Header, the same in every request and reply.
constexpr size_t MAGIC = 0;    // u32 dwMagic
constexpr size_t TAG = 4;      // u32 dwTag: the client's own, carried back unchanged
constexpr size_t OP = 8;       // i32 nOp
constexpr size_t LENGTH = 12;  // u32 dwLength: the whole record, header included
// Behind the header.
constexpr size_t HANDLE = 16;              // i32 nHandle (ops 0 to 11)
constexpr size_t RESULT = 16;              // u32 nResult (op 13 answer)
constexpr size_t NAME_LENGTH = 16;         // u32 nNameLength (op 12 and 17 replies)
constexpr size_t COUNT = 20;               // u32 dwCount (op 1 request)
constexpr size_t BYTES_READ = 20;          // i32 nBytesRead (op 1 reply)
constexpr size_t DEVICE_PATH = 20;         // narrow or wide text (ops 12, 13, 17)
constexpr size_t OPEN_PATH = 24;           // narrow text (op 0)
constexpr size_t POSITION = 24;            // i64 llPosition (ops 2, 3, 4)
constexpr size_t VALUE = 24;               // i64 llValue (ops 6 to 11)
constexpr size_t READ_COUNT = 32;          // u32 dwReadCount (op 2 request)
constexpr size_t READ_AT_BYTES_READ = 32;  // i32 nBytesRead (op 2 reply)
}  // namespace DiskMessage

// Unaligned little-endian access to a field at an offset of a record in memory.
template <class T>
T LoadField(const uint8_t* record, size_t offset) {
    T value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

template <class T>
void StoreField(uint8_t* record, size_t offset, T value) {
    std::memcpy(record + offset, &value, sizeof value);
}

// The replies built anew in the reply buffer. Each begins with a copy of the request's first
// HEAD_SIZE bytes and carries its own dwLength. Lengths are computed in 64 bits: a count near
// 0xFFFFFFFF must not wrap into a short reply.
struct DiskReadReply {  // op 1
    static constexpr size_t HEAD_SIZE = 28;
    static constexpr size_t DATA = 24;  // abData
    static constexpr uint64_t Length(uint32_t dwCount) { return uint64_t{dwCount} + 28; }
};

struct DiskReadAtReply {  // op 2
    static constexpr size_t HEAD_SIZE = 40;
    static constexpr size_t DATA = 36;  // abData
    static constexpr uint64_t Length(uint32_t dwReadCount) { return uint64_t{dwReadCount} + 40; }
};

struct DiskVolumeNameReplyA {  // op 12; the name has no terminator of its own
    static constexpr size_t HEAD_SIZE = 24;
    static constexpr size_t NAME = 20;
    static constexpr uint64_t Length(uint64_t nNameBytes) { return nNameBytes + 24; }
};

struct DiskVolumeNameReplyW {  // op 17; the name is followed by one zero code unit
    static constexpr size_t HEAD_SIZE = 24;
    static constexpr size_t NAME = 20;
    static constexpr uint64_t Length(uint64_t nNameUnits) { return 2 * nNameUnits + 26; }
};

// A received request, bounded by what arrived of it: min(dwLength, bytes received). Every read
// says whether the field lies wholly inside; a field that does not is absent, and the operation
// that needs it answers with its failure value. Texts count only when their terminator lies inside.
class DiskRecordView {
public:
    DiskRecordView(const uint8_t* record, size_t nReceived)
        : m_pRecord(record), m_nLength(BoundedLength(record, nReceived)) {}

    size_t Length() const { return m_nLength; }

    template <class T>
    bool Read(size_t offset, T& value) const {
        if (offset > m_nLength || sizeof(T) > m_nLength - offset)
            return false;
        value = LoadField<T>(m_pRecord, offset);
        return true;
    }

    bool ReadNarrowText(size_t offset, std::string& text) const;
    bool ReadWideText(size_t offset, std::wstring& text) const;

private:
    static size_t BoundedLength(const uint8_t* record, size_t nReceived);

    const uint8_t* m_pRecord;
    size_t m_nLength;
};
