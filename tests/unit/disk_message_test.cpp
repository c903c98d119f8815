/*
 * Tests the disk message helpers: reply length formulas, little-endian field storage at any
 * offset, and how DiskRecordView bounds field and text reads. Requests are built as byte vectors
 * padded with 0xAA that hold the magic, a declared length and a payload from offset 16. A view's
 * usable length is the declared length, capped by the bytes received and, for a declared 0, raised
 * to the 16-byte header. Any field or text terminator past that length reads as absent.
 */
#include "disk_message.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Read replies trace to 28 + n, so 512 gives 540, and 0xFFFFFFFF + 28 gives 0x10000001B, a value
// only 64-bit arithmetic holds; with a position the header is 40; 11 characters give 35 narrow and
// 48 wide, and an empty wide name still takes 26.
TEST(DiskMessage, NewReplyLengthsDoNotWrapFor32BitCounts) {
    EXPECT_EQ(DiskReadReply::Length(0), 28u);
    EXPECT_EQ(DiskReadReply::Length(512), 540u);
    EXPECT_EQ(DiskReadReply::Length(0xFFFFFFFFu), 0x10000001Bull);
    EXPECT_EQ(DiskReadAtReply::Length(0xFFFFFFFFu), 0x100000027ull);
    EXPECT_EQ(DiskVolumeNameReplyA::Length(11), 35u);
    EXPECT_EQ(DiskVolumeNameReplyW::Length(11), 48u);
    EXPECT_EQ(DiskVolumeNameReplyW::Length(0), 26u);
}

TEST(DiskMessage, FieldsAreLittleEndianAtUnalignedOffsets) {
    uint8_t record[40] = {};
    StoreField<uint32_t>(record, DiskMessage::MAGIC, DISK_MESSAGE_MAGIC);
    // Stored at record + 1, the 8-byte field at offset 24 lands at the unaligned byte 25, where
    // the low byte of -2, 0xFE, comes first.
    StoreField<int64_t>(record + 1, DiskMessage::POSITION, -2);
    EXPECT_EQ(record[0], 0x89);
    EXPECT_EQ(record[1], 0x37);
    EXPECT_EQ(record[2], 0x18);
    EXPECT_EQ(record[3], 0xF2);
    EXPECT_EQ(record[25], 0xFE);
    EXPECT_EQ(LoadField<int64_t>(record + 1, DiskMessage::POSITION), -2);
}

// A request of `received` bytes that declares `dwLength` and holds `payload` from offset 16 on.
std::vector<uint8_t> Request(uint32_t dwLength, std::vector<uint8_t> payload, size_t received) {
    // At least the header plus payload and at least `received`, so the view can be given more
    // received bytes than the payload fills.
    std::vector<uint8_t> bytes(received > 16 + payload.size() ? received : 16 + payload.size(), 0xAA);
    StoreField<uint32_t>(bytes.data(), DiskMessage::MAGIC, DISK_MESSAGE_MAGIC);
    StoreField<uint32_t>(bytes.data(), DiskMessage::LENGTH, dwLength);
    std::copy(payload.begin(), payload.end(), bytes.begin() + 16);
    return bytes;
}

struct BoundsCase {
    const char* name;
    uint32_t dwLength;
    size_t received;
    size_t expectedLength;
    bool handleInside;    // i32 at 16
    bool positionInside;  // i64 at 24
};

// In ReceivedBoundsTooLongLength, a declared 1000 with 24 bytes received gives length 24: enough
// for the handle ending at 20, not for the position ending at 32.
const BoundsCase kBoundsCases[] = {
    {"ShortLengthCountsAsHeader", 0, 64, 16, false, false},
    {"HandleNeedsTwentyBytes", 19, 64, 19, false, false},
    {"HandleAtTwenty", 20, 64, 20, true, false},
    {"PositionNeedsThirtyTwo", 31, 64, 31, true, false},
    {"PositionAtThirtyTwo", 32, 64, 32, true, true},
    {"ReceivedBoundsTooLongLength", 1000, 24, 24, true, false},
};

class DiskRecordBounds : public testing::TestWithParam<BoundsCase> {};

TEST_P(DiskRecordBounds, FieldsBehindTheRecordAreAbsent) {
    const BoundsCase& c = GetParam();
    const auto bytes = Request(c.dwLength, {}, c.received);
    DiskRecordView view(bytes.data(), c.received);
    int32_t handle = 0;
    int64_t position = 0;
    EXPECT_EQ(view.Length(), c.expectedLength);
    EXPECT_EQ(view.Read(DiskMessage::HANDLE, handle), c.handleInside);
    EXPECT_EQ(view.Read(DiskMessage::POSITION, position), c.positionInside);
}

INSTANTIATE_TEST_SUITE_P(Cases, DiskRecordBounds, testing::ValuesIn(kBoundsCases),
                         [](const testing::TestParamInfo<BoundsCase>& p) { return p.param.name; });

TEST(DiskRecordView, NarrowTextNeedsItsTerminatorInsideTheRecord) {
    // The payload puts 'C', ':' and a zero byte at offsets 24 to 26, inside the declared 30.
    auto bytes = Request(30, {0, 0, 0, 0, 0, 0, 0, 0, 'C', ':', 0}, 64);
    std::string text;
    EXPECT_TRUE(DiskRecordView(bytes.data(), 64).ReadNarrowText(DiskMessage::OPEN_PATH, text));
    EXPECT_EQ(text, "C:");

    // The record now ends just before the terminator, so the read fails even though the text bytes
    // are inside.
    StoreField<uint32_t>(bytes.data(), DiskMessage::LENGTH, 26);  // the zero byte lies at 26
    text = "unchanged";
    EXPECT_FALSE(DiskRecordView(bytes.data(), 64).ReadNarrowText(DiskMessage::OPEN_PATH, text));
    // An offset past the record fails as well.
    EXPECT_FALSE(DiskRecordView(bytes.data(), 64).ReadNarrowText(200, text));

    StoreField<uint32_t>(bytes.data(), DiskMessage::LENGTH, 25);  // empty text, terminator at 24
    bytes[24] = 0;
    EXPECT_TRUE(DiskRecordView(bytes.data(), 64).ReadNarrowText(DiskMessage::OPEN_PATH, text));
    EXPECT_EQ(text, "");
}

TEST(DiskRecordView, WideTextNeedsAWholeZeroUnitInsideTheRecord) {
    // 'C' and ':' as two-byte units at 20 to 23, the zero unit at 24 and 25, inside the declared
    // 26.
    auto bytes = Request(26, {0, 0, 0, 0, 'C', 0, ':', 0, 0, 0}, 64);
    std::wstring text;
    EXPECT_TRUE(DiskRecordView(bytes.data(), 64).ReadWideText(DiskMessage::DEVICE_PATH, text));
    EXPECT_EQ(text, L"C:");

    StoreField<uint32_t>(bytes.data(), DiskMessage::LENGTH, 25);  // half of the zero unit
    EXPECT_FALSE(DiskRecordView(bytes.data(), 64).ReadWideText(DiskMessage::DEVICE_PATH, text));
    // A failed wide read leaves the output empty rather than keeping the earlier "C:".
    EXPECT_TRUE(text.empty());
}

}  // namespace
