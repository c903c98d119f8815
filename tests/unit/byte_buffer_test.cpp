/*
 * Tests CByteBuffer's Resize against a table of cases and checks what its destructor leaves
 * behind. Each case builds a buffer by an optional first Resize, a forced fill and an optional
 * shrink, then records the block pointer and the logical size before the Resize under test. The
 * checks cover size, capacity and fill, whether the block stayed, was replaced or never existed,
 * and that a new block keeps the bytes of the old logical size.
 */
#include "byte_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

namespace {

struct ResizeCase {
    const char* name;
    uint64_t allocate;  // first Resize on an empty buffer (0: stays empty)
    uint64_t fill;      // m_nFill set after it
    uint64_t shrinkTo;  // a second Resize before the one under test (0: none)
    uint64_t resizeTo;  // the Resize under test
    uint64_t size, capacity, fillAfter;
    // NoBlock expects a null pointer, SameBlock the pointer recorded before the tested Resize, and
    // NewBlock a different, non-null one.
    enum { NoBlock, SameBlock, NewBlock } block;
};

// Two traced cases: in BetweenSizeAndCapacityOnlyRaisesSize, 100 bytes are allocated with fill 20
// and shrunk to 50 on the same block, so 70 fits in capacity 100 and only the size rises; in
// GrowthFromShrunkSizeKeepsFill, 101 exceeds capacity 100, so a block of exactly 101 bytes
// replaces it while fill stays 30.
const ResizeCase kResizeCases[] = {
    {"LimitOnEmptyAllocates", 0, 0, 0, BYTE_BUFFER_MAX_SIZE, BYTE_BUFFER_MAX_SIZE, BYTE_BUFFER_MAX_SIZE, 0,
     ResizeCase::NewBlock},
    {"OneAboveLimitOnEmptyChangesNothing", 0, 0, 0, BYTE_BUFFER_MAX_SIZE + 1, 0, 0, 0, ResizeCase::NoBlock},
    {"ZeroOnEmptyAllocatesNothing", 0, 0, 0, 0, 0, 0, 0, ResizeCase::NoBlock},
    {"OneAboveLimitOnAllocatedChangesNothing", 100, 40, 0, BYTE_BUFFER_MAX_SIZE + 1, 100, 100, 40,
     ResizeCase::SameBlock},
    {"BelowFillLowersFillKeepsBlock", 100, 80, 0, 50, 50, 100, 50, ResizeCase::SameBlock},
    {"BetweenSizeAndCapacityOnlyRaisesSize", 100, 20, 50, 70, 70, 100, 20, ResizeCase::SameBlock},
    {"UpToCapacityKeepsBlock", 100, 20, 50, 100, 100, 100, 20, ResizeCase::SameBlock},
    {"GrowthAllocatesExactlyAndKeepsFill", 100, 30, 0, 200, 200, 200, 30, ResizeCase::NewBlock},
    {"GrowthFromShrunkSizeKeepsFill", 100, 30, 40, 101, 101, 101, 30, ResizeCase::NewBlock},
};

class ByteBufferResize : public testing::TestWithParam<ResizeCase> {};

TEST_P(ByteBufferResize, SetsSizeCapacityFillAndBlock) {
    const ResizeCase& c = GetParam();
    CByteBuffer buffer;
    if (c.allocate) {
        buffer.Resize(c.allocate);
        ASSERT_EQ(buffer.m_nSize, c.allocate);
        buffer.m_nFill = c.fill;
        // A position-dependent pattern, so bytes copied into a new block can be checked one by
        // one.
        for (uint64_t i = 0; i < c.allocate; ++i)
            buffer.m_pData[i] = static_cast<uint8_t>(i * 7 + 1);
    }
    if (c.shrinkTo)
        buffer.Resize(c.shrinkTo);
    const uint8_t* before = buffer.m_pData;
    // Only bytes up to the logical size at this point must survive growth; bytes between it and
    // the capacity are not checked.
    const uint64_t keptBytes = buffer.m_nSize;

    buffer.Resize(c.resizeTo);

    EXPECT_EQ(buffer.m_nSize, c.size);
    EXPECT_EQ(buffer.m_nCapacity, c.capacity);
    EXPECT_EQ(buffer.m_nFill, c.fillAfter);
    switch (c.block) {
    case ResizeCase::NoBlock:
        EXPECT_EQ(buffer.m_pData, nullptr);
        break;
    case ResizeCase::SameBlock:
        EXPECT_EQ(buffer.m_pData, before);
        break;
    case ResizeCase::NewBlock:
        // The check loop below stops at once when there was no earlier block, as in
        // LimitOnEmptyAllocates.
        ASSERT_NE(buffer.m_pData, nullptr);
        EXPECT_NE(buffer.m_pData, before);
        // Growing keeps the old logical size's bytes.
        for (uint64_t i = 0; before && i < keptBytes; ++i)
            ASSERT_EQ(buffer.m_pData[i], static_cast<uint8_t>(i * 7 + 1)) << "byte " << i;
        break;
    }
    EXPECT_LE(buffer.m_nFill, buffer.m_nSize);
    EXPECT_LE(buffer.m_nSize, buffer.m_nCapacity);
}

INSTANTIATE_TEST_SUITE_P(Cases, ByteBufferResize, testing::ValuesIn(kResizeCases),
                         [](const testing::TestParamInfo<ResizeCase>& p) { return p.param.name; });

TEST(ByteBuffer, DestroyedBufferReadsEmptyAndFreesNothingMore) {
    // Raw storage lets the test read the fields after the destructor has run.
    alignas(CByteBuffer) unsigned char storage[sizeof(CByteBuffer)];
    auto* buffer = new (storage) CByteBuffer;
    buffer->Resize(64);
    buffer->m_nFill = 10;
    buffer->~CByteBuffer();

    struct Fields {
        void* pData;
        uint64_t size, capacity, fill;
    } after;
    static_assert(sizeof after == sizeof(CByteBuffer));
    // Reads the fields assuming the order data pointer, size, capacity, fill; the static_assert
    // checks only the total size.
    std::memcpy(&after, storage, sizeof after);
    EXPECT_EQ(after.pData, nullptr);
    EXPECT_EQ(after.size, 0u);
    EXPECT_EQ(after.capacity, 0u);
    EXPECT_EQ(after.fill, 0u);

    // Process exit may destroy a buffer a second time: that frees nothing.
    buffer->~CByteBuffer();
}

}  // namespace
