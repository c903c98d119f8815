// Execution of one request and its reply: dispatch by operation code, the file operations on
// run-time handles, and the replies built in place or anew.
//
// A request is read only as far as it arrived: a field that does not lie wholly inside the record
// (DiskRecordView) is absent, and an operation that needs it answers with its failure value without
// calling the system. An in-place reply is the received record; answer fields that lie beyond it do
// not travel back.

#include <fcntl.h>
#include <io.h>
#include <share.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "device_queries.h"
#include "disk_message.h"
#include "disk_server.h"
#include "volume_names.h"

namespace {

struct Reply {
    const uint8_t* pData;
    uint64_t nLength;
};

// Large enough for the longest head of a new reply.
struct ShortReply {
    uint8_t abData[DiskReadAtReply::HEAD_SIZE];
};

class Request {
public:
    Request(uint8_t* pData, uint64_t nReceived) : m_pData(pData), m_view(pData, static_cast<size_t>(nReceived)) {}

    template <class T>
    bool Read(size_t offset, T& value) const {
        return m_view.Read(offset, value);
    }
    bool ReadNarrowText(size_t offset, std::string& text) const { return m_view.ReadNarrowText(offset, text); }
    bool ReadWideText(size_t offset, std::wstring& text) const { return m_view.ReadWideText(offset, text); }

    // Whether an answer of type T at `offset` lies inside the record and so travels back.
    template <class T>
    bool HasRoomFor(size_t offset) const {
        return offset <= m_view.Length() && sizeof(T) <= m_view.Length() - offset;
    }

    template <class T>
    void Answer(size_t offset, T value) {
        if (HasRoomFor<T>(offset))
            StoreField(m_pData, offset, value);
    }

    // The head of a new reply: the request's bytes as far as they arrived, zeros for the rest.
    void CopyHead(uint8_t* pReply, size_t nHeadSize) const {
        const size_t nCopied = m_view.Length() < nHeadSize ? m_view.Length() : nHeadSize;
        std::memcpy(pReply, m_pData, nCopied);
        std::memset(pReply + nCopied, 0, nHeadSize - nCopied);
    }

    // A record shorter than its header goes back as the 16 bytes that completed it.
    Reply InPlace() const { return {m_pData, m_view.Length()}; }

private:
    uint8_t* m_pData;
    DiskRecordView m_view;
};

// The reply buffer at the given length, or null when it cannot grow to it (above 500 MiB, or no
// memory); it only grows.
uint8_t* NewReply(CByteBuffer& replyBuffer, uint64_t nLength) {
    replyBuffer.Resize(nLength);
    if (replyBuffer.m_nSize != nLength)
        return nullptr;
    replyBuffer.m_nFill = 0;
    return replyBuffer.m_pData;
}

// The reply to a read that cannot take place (fields missing, or a reply longer than the reply
// buffer can hold): the head alone, with its own length, so no data is announced that is not there.
uint8_t* FailedReadReply(const Request& request, ShortReply& shortReply, size_t nHeadSize, size_t nBytesReadOffset) {
    request.CopyHead(shortReply.abData, nHeadSize);
    StoreField<uint32_t>(shortReply.abData, DiskMessage::LENGTH, static_cast<uint32_t>(nHeadSize));
    StoreField<int32_t>(shortReply.abData, nBytesReadOffset, -1);
    return shortReply.abData;
}

void OpenDevice(Request& request) {
    std::string path;
    int32_t nHandle = -1;
    if (request.ReadNarrowText(DiskMessage::OPEN_PATH, path))
        nHandle = _sopen(path.c_str(), _O_RDONLY | _O_BINARY, _SH_DENYNO);
    request.Answer<int32_t>(DiskMessage::HANDLE, nHandle);
}

Reply ReadDevice(const Request& request, CByteBuffer& replyBuffer, ShortReply& shortReply) {
    int32_t nHandle = -1;
    uint32_t dwCount = 0;
    uint8_t* pReply = nullptr;
    if (request.Read(DiskMessage::HANDLE, nHandle) && request.Read(DiskMessage::COUNT, dwCount))
        pReply = NewReply(replyBuffer, DiskReadReply::Length(dwCount));
    if (!pReply)
        return {FailedReadReply(request, shortReply, DiskReadReply::HEAD_SIZE, DiskMessage::BYTES_READ),
                DiskReadReply::HEAD_SIZE};

    const uint64_t nLength = DiskReadReply::Length(dwCount);
    request.CopyHead(pReply, DiskReadReply::HEAD_SIZE);
    StoreField<uint32_t>(pReply, DiskMessage::LENGTH, static_cast<uint32_t>(nLength));
    StoreField<int32_t>(pReply, DiskMessage::BYTES_READ, _read(nHandle, pReply + DiskReadReply::DATA, dwCount));
    return {pReply, nLength};
}

// The seek happens whenever all fields arrived, also when the reply is too long for the read.
Reply ReadDeviceAt(const Request& request, CByteBuffer& replyBuffer, ShortReply& shortReply) {
    int32_t nHandle = -1;
    int64_t llPosition = 0;
    uint32_t dwReadCount = 0;
    const bool bArrived = request.Read(DiskMessage::HANDLE, nHandle) &&
                          request.Read(DiskMessage::POSITION, llPosition) &&
                          request.Read(DiskMessage::READ_COUNT, dwReadCount);
    const int64_t llReached = bArrived ? _lseeki64(nHandle, llPosition, SEEK_SET) : -1;
    uint8_t* pReply = bArrived ? NewReply(replyBuffer, DiskReadAtReply::Length(dwReadCount)) : nullptr;
    if (!pReply) {
        uint8_t* pFailed =
            FailedReadReply(request, shortReply, DiskReadAtReply::HEAD_SIZE, DiskMessage::READ_AT_BYTES_READ);
        StoreField<int64_t>(pFailed, DiskMessage::POSITION, llReached);
        return {pFailed, DiskReadAtReply::HEAD_SIZE};
    }

    const uint64_t nLength = DiskReadAtReply::Length(dwReadCount);
    request.CopyHead(pReply, DiskReadAtReply::HEAD_SIZE);
    StoreField<uint32_t>(pReply, DiskMessage::LENGTH, static_cast<uint32_t>(nLength));
    StoreField<int64_t>(pReply, DiskMessage::POSITION, llReached);
    StoreField<int32_t>(pReply, DiskMessage::READ_AT_BYTES_READ,
                        _read(nHandle, pReply + DiskReadAtReply::DATA, dwReadCount));
    return {pReply, nLength};
}

void SeekDevice(Request& request) {
    int32_t nHandle = -1;
    int64_t llPosition = 0;
    if (request.Read(DiskMessage::HANDLE, nHandle) && request.Read(DiskMessage::POSITION, llPosition))
        request.Answer<int64_t>(DiskMessage::POSITION, _lseeki64(nHandle, llPosition, SEEK_SET));
}

void TellDevice(Request& request) {
    int32_t nHandle = -1;
    if (request.Read(DiskMessage::HANDLE, nHandle) && request.HasRoomFor<int64_t>(DiskMessage::POSITION))
        request.Answer<int64_t>(DiskMessage::POSITION, _telli64(nHandle));
}

void CloseDevice(Request& request) {
    int32_t nHandle = -1;
    if (request.Read(DiskMessage::HANDLE, nHandle)) {
        _close(nHandle);
        request.Answer<int32_t>(DiskMessage::HANDLE, -1);
    }
}

// Without room for the answer the client would never learn that its position moved: no seek.
void SeekDeviceEnd(Request& request) {
    int32_t nHandle = -1;
    if (request.Read(DiskMessage::HANDLE, nHandle) && request.HasRoomFor<int64_t>(DiskMessage::VALUE)) {
        _lseeki64(nHandle, 0, SEEK_END);
        request.Answer<int64_t>(DiskMessage::VALUE, _telli64(nHandle));
    }
}

// Ops 7 to 11: one device query on the handle, its answer in llValue.
void QueryDevice(Request& request, int64_t (*query)(int32_t)) {
    int32_t nHandle = -1;
    if (request.Read(DiskMessage::HANDLE, nHandle) && request.HasRoomFor<int64_t>(DiskMessage::VALUE))
        request.Answer<int64_t>(DiskMessage::VALUE, query(nHandle));
}

void QueryCdrom(Request& request) {
    std::string path;
    const uint32_t nResult = request.ReadNarrowText(DiskMessage::DEVICE_PATH, path) ? QueryIsCdrom(path) : 0;
    request.Answer<uint32_t>(DiskMessage::RESULT, nResult);
}

// The name reply: zeroed, the request's head, then the name (and, in the wide reply, its
// terminator) over the first bytes of the copied path. A path that did not arrive whole counts as
// empty.
template <class Layout, class String>
Reply VolumeNameReply(const Request& request,
                      CByteBuffer& replyBuffer,
                      ShortReply& shortReply,
                      String name,
                      size_t nTerminatorUnits) {
    uint64_t nLength = Layout::Length(name.size());
    uint8_t* pReply = NewReply(replyBuffer, nLength);
    if (!pReply) {
        name.clear();
        nLength = Layout::Length(0);
        pReply = shortReply.abData;
    }
    std::memset(pReply, 0, static_cast<size_t>(nLength));
    request.CopyHead(pReply, Layout::HEAD_SIZE);
    StoreField<uint32_t>(pReply, DiskMessage::LENGTH, static_cast<uint32_t>(nLength));
    StoreField<uint32_t>(pReply, DiskMessage::NAME_LENGTH, static_cast<uint32_t>(name.size()));
    std::memcpy(pReply + Layout::NAME, name.c_str(), (name.size() + nTerminatorUnits) * sizeof(name[0]));
    return {pReply, nLength};
}

Reply VolumeNameA(const Request& request, CByteBuffer& replyBuffer, ShortReply& shortReply) {
    std::string path;
    request.ReadNarrowText(DiskMessage::DEVICE_PATH, path);
    return VolumeNameReply<DiskVolumeNameReplyA>(request, replyBuffer, shortReply, MakeVolumeDisplayNameA(path), 0);
}

Reply VolumeNameW(const Request& request, CByteBuffer& replyBuffer, ShortReply& shortReply) {
    std::wstring path;
    request.ReadWideText(DiskMessage::DEVICE_PATH, path);
    return VolumeNameReply<DiskVolumeNameReplyW>(request, replyBuffer, shortReply, MakeVolumeDisplayNameW(path), 1);
}

}  // namespace

void CDiskServer::HandleRequest() {
    m_bEndConnection = false;
    Request request(m_receiveBuffer.m_pData, m_receiveBuffer.m_nFill);
    ShortReply shortReply;
    Reply reply = request.InPlace();
    // Compared unsigned, so negative codes count as unknown and are echoed.
    switch (static_cast<uint32_t>(LoadField<int32_t>(m_receiveBuffer.m_pData, DiskMessage::OP))) {
        case DISK_OP_OPEN:
            OpenDevice(request);
            m_bDiskOpened = true;
            break;
        case DISK_OP_READ:
            reply = ReadDevice(request, m_replyBuffer, shortReply);
            break;
        case DISK_OP_READ_AT:
            reply = ReadDeviceAt(request, m_replyBuffer, shortReply);
            break;
        case DISK_OP_SEEK:
            SeekDevice(request);
            break;
        case DISK_OP_TELL:
            TellDevice(request);
            break;
        case DISK_OP_CLOSE:
            CloseDevice(request);
            break;
        case DISK_OP_SEEK_END:
            SeekDeviceEnd(request);
            break;
        case DISK_OP_IS_NO_MEDIA:
            QueryDevice(request, QueryIsNoMedia);
            break;
        case DISK_OP_IS_REMOVABLE:
            QueryDevice(request, QueryIsRemovable);
            break;
        case DISK_OP_GET_GEOMETRY_SIZE:
            QueryDevice(request, GetDiskSizeFromGeometry);
            break;
        case DISK_OP_GET_SECTOR_SIZE:
            QueryDevice(request, QuerySectorSize);
            break;
        case DISK_OP_GET_LENGTH:
            QueryDevice(request, GetDiskLength);
            break;
        case DISK_OP_GET_VOLUME_NAME_A:
            reply = VolumeNameA(request, m_replyBuffer, shortReply);
            break;
        case DISK_OP_IS_CDROM:
            QueryCdrom(request);
            break;
        case DISK_OP_GET_VOLUME_NAME_W:
            reply = VolumeNameW(request, m_replyBuffer, shortReply);
            break;
        case DISK_OP_END_CONNECTION:
            m_bEndConnection = true;
            break;
        case DISK_OP_QUIT:
            SendReply(reply.pData, reply.nLength);
            EndProcess();
        default:  // DISK_OP_ECHO and every unknown code: the record goes back unchanged
            break;
    }
    SendReply(reply.pData, reply.nLength);
}
