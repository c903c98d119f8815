#include "byte_buffer.h"

#include <cstdlib>
#include <cstring>

CByteBuffer::~CByteBuffer() {
    std::free(m_pData);
    // Left reading as empty, so that a later destruction frees nothing more. The compiler may drop
    // stores into an object whose life ends here; the empty asm that may read it keeps them.
    m_pData = nullptr;
    m_nSize = m_nCapacity = m_nFill = 0;
    asm volatile("" : : "r"(this) : "memory");
}

void CByteBuffer::Resize(uint64_t n) {
    if (n > BYTE_BUFFER_MAX_SIZE)
        return;
    if (n <= m_nCapacity) {
        m_nSize = n;
        if (m_nFill > n)
            m_nFill = n;
        return;
    }
    auto* block = static_cast<uint8_t*>(std::malloc(n));
    if (!block)
        return;
    if (m_pData) {
        // Only the logical size is carried over; what lay behind it up to the capacity is not.
        std::memcpy(block, m_pData, m_nSize);
        std::free(m_pData);
    } else {
        m_nFill = 0;
    }
    m_pData = block;
    m_nSize = m_nCapacity = n;
}
