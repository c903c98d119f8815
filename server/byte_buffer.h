#pragma once
// CByteBuffer: the server's growable block of bytes. Its allocation grows to exactly the size
// asked for and never shrinks while the buffer lives; no size above 500 MiB is accepted.
// Callers read and write the four fields directly; m_nFill <= m_nSize <= m_nCapacity always holds.

#include <cstdint>

constexpr uint64_t BYTE_BUFFER_MAX_SIZE = 0x1F400000;  // 500 MiB

class CByteBuffer {
public:
    // Empty at compile time: a global buffer needs no constructor code.
    constexpr CByteBuffer() = default;
    ~CByteBuffer();
    CByteBuffer(const CByteBuffer&) = delete;
    CByteBuffer& operator=(const CByteBuffer&) = delete;

    // Makes the logical size n. A size above BYTE_BUFFER_MAX_SIZE, or one whose allocation fails,
    // changes nothing: a caller that needs n bytes compares m_nSize with n afterwards.
    void Resize(uint64_t n);

    uint8_t* m_pData = nullptr;
    uint64_t m_nSize = 0;
    uint64_t m_nCapacity = 0;
    uint64_t m_nFill = 0;
};
