/*
 * Bounds a received request by its declared length and reads zero-terminated narrow and wide texts
 * from it, failing when the terminator lies outside that bound.
 */
#include "disk_message.h"

size_t DiskRecordView::BoundedLength(const uint8_t* record, size_t nReceived) {
    if (nReceived < DISK_MESSAGE_HEADER_SIZE)
        return nReceived;
    const uint32_t dwLength = LoadField<uint32_t>(record, DiskMessage::LENGTH);
    // A record shorter than its header still holds the header: it was complete at 16 bytes.
    const size_t declared = dwLength < DISK_MESSAGE_HEADER_SIZE ? DISK_MESSAGE_HEADER_SIZE : dwLength;
    // For example, dwLength 40 with 30 bytes received gives 30; dwLength 8 with 30 received gives
    // 16.
    return declared < nReceived ? declared : nReceived;
}

bool DiskRecordView::ReadNarrowText(size_t offset, std::string& text) const {
    if (offset >= m_nLength)
        return false;
    const char* begin = reinterpret_cast<const char*>(m_pRecord + offset);
    const void* terminator = std::memchr(begin, 0, m_nLength - offset);
    if (!terminator)
        return false;
    text.assign(begin, static_cast<const char*>(terminator));
    return true;
}

bool DiskRecordView::ReadWideText(size_t offset, std::wstring& text) const {
    text.clear();
    // Stops once fewer than two bytes remain, so an odd trailing byte never forms a code unit.
    for (size_t at = offset; at <= m_nLength && m_nLength - at >= sizeof(uint16_t); at += sizeof(uint16_t)) {
        const uint16_t unit = LoadField<uint16_t>(m_pRecord, at);
        if (unit == 0)
            return true;
        text.push_back(static_cast<wchar_t>(unit));
    }
    // An unterminated text leaves the output empty, not partial.
    text.clear();
    return false;
}
