/*
 * Sends one request at a time and checks each reply before the caller reads it. RoundTrip grows
 * the kept reply buffer to the expected length and receives exactly that many bytes. It accepts
 * the reply only if the leading bytes, through the op field, match the request and the length
 * field equals that length. Each request takes the next tag from m_dwTag.
 */
#include "disk_client.h"

#include <cstring>

bool DiskClient::RoundTrip(const Bytes& request, size_t nReplyLength) {
    if (m_reply.size() < nReplyLength)
        m_reply.resize(nReplyLength);
    return m_client.Send(request) && m_client.ReceiveExact(m_reply.data(), nReplyLength) &&
           std::memcmp(m_reply.data(), request.data(), DiskMessage::OP + sizeof(int32_t)) == 0 &&
           LoadField<uint32_t>(m_reply.data(), DiskMessage::LENGTH) == nReplyLength;
}

int32_t DiskClient::Open(const std::string& path) {
    const Bytes request = OpenRequest(path, ++m_dwTag);
    // An open reply has the request's own length, with the handle written into it.
    if (!RoundTrip(request, request.size()))
        return -1;
    return LoadField<int32_t>(m_reply.data(), DiskMessage::HANDLE);
}

bool DiskClient::ReadAt(int32_t nHandle, int64_t llPosition, uint32_t dwCount, int32_t& nBytesRead) {
    const Bytes request = ReadAtRequest(nHandle, llPosition, dwCount, ++m_dwTag);
    // Beyond the common checks, the reply must carry back the requested position.
    if (!RoundTrip(request, static_cast<size_t>(DiskReadAtReply::Length(dwCount))) ||
        LoadField<int64_t>(m_reply.data(), DiskMessage::POSITION) != llPosition)
        return false;
    nBytesRead = LoadField<int32_t>(m_reply.data(), DiskMessage::READ_AT_BYTES_READ);
    return true;
}

const uint8_t* DiskClient::Data() const {
    // Points into the reply buffer, so it is valid only until the next request reuses that buffer.
    return m_reply.data() + DiskReadAtReply::DATA;
}

bool DiskClient::Echo() {
    const Bytes request = MakeRecord(DISK_OP_ECHO, DISK_MESSAGE_HEADER_SIZE, ++m_dwTag);
    return RoundTrip(request, request.size()) && std::memcmp(m_reply.data(), request.data(), request.size()) == 0;
}

bool DiskClient::Quit() {
    const Bytes request = MakeRecord(DISK_OP_QUIT, DISK_MESSAGE_HEADER_SIZE, ++m_dwTag);
    return RoundTrip(request, request.size());
}
