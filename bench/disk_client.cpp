#include "disk_client.h"

#include "disk_message.h"

#include <cstring>

namespace {

constexpr size_t READ_AT_REQUEST_LENGTH = 40;

std::vector<uint8_t> Record(uint32_t dwTag, DiskOp nOp, size_t nLength) {
    std::vector<uint8_t> record(nLength, 0);
    StoreField<uint32_t>(record.data(), DiskMessage::MAGIC, DISK_MESSAGE_MAGIC);
    StoreField<uint32_t>(record.data(), DiskMessage::TAG, dwTag);
    StoreField<int32_t>(record.data(), DiskMessage::OP, nOp);
    StoreField<uint32_t>(record.data(), DiskMessage::LENGTH, static_cast<uint32_t>(nLength));
    return record;
}

}  // namespace

bool DiskClient::RoundTrip(const std::vector<uint8_t>& request, size_t nReplyLength) {
    if (m_reply.size() < nReplyLength)
        m_reply.resize(nReplyLength);
    return SendAll(m_socket.Get(), request.data(), request.size()) &&
           ReceiveExact(m_socket.Get(), m_reply.data(), nReplyLength) &&
           std::memcmp(m_reply.data(), request.data(), DiskMessage::OP + sizeof(int32_t)) == 0 &&
           LoadField<uint32_t>(m_reply.data(), DiskMessage::LENGTH) == nReplyLength;
}

int32_t DiskClient::Open(const std::string& path) {
    std::vector<uint8_t> request = Record(++m_dwTag, DISK_OP_OPEN, DiskMessage::OPEN_PATH + path.size() + 1);
    std::memcpy(request.data() + DiskMessage::OPEN_PATH, path.c_str(), path.size() + 1);
    if (!RoundTrip(request, request.size()))
        return -1;
    return LoadField<int32_t>(m_reply.data(), DiskMessage::HANDLE);
}

bool DiskClient::ReadAt(int32_t nHandle, int64_t llPosition, uint32_t dwCount, int32_t& nBytesRead) {
    std::vector<uint8_t> request = Record(++m_dwTag, DISK_OP_READ_AT, READ_AT_REQUEST_LENGTH);
    StoreField<int32_t>(request.data(), DiskMessage::HANDLE, nHandle);
    StoreField<int64_t>(request.data(), DiskMessage::POSITION, llPosition);
    StoreField<uint32_t>(request.data(), DiskMessage::READ_COUNT, dwCount);
    if (!RoundTrip(request, static_cast<size_t>(DiskReadAtReply::Length(dwCount))) ||
        LoadField<int64_t>(m_reply.data(), DiskMessage::POSITION) != llPosition)
        return false;
    nBytesRead = LoadField<int32_t>(m_reply.data(), DiskMessage::READ_AT_BYTES_READ);
    return true;
}

const uint8_t* DiskClient::Data() const {
    return m_reply.data() + DiskReadAtReply::DATA;
}

bool DiskClient::Echo() {
    const std::vector<uint8_t> request = Record(++m_dwTag, DISK_OP_ECHO, DISK_MESSAGE_HEADER_SIZE);
    return RoundTrip(request, request.size()) && std::memcmp(m_reply.data(), request.data(), request.size()) == 0;
}

bool DiskClient::Quit() {
    const std::vector<uint8_t> request = Record(++m_dwTag, DISK_OP_QUIT, DISK_MESSAGE_HEADER_SIZE);
    return RoundTrip(request, request.size());
}
