// The application icon and the seven animation frames: formats and sizes, the icon's transparency,
// and the activity light, the only thing that changes from frame to frame.
#include "resource_module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// Deleters that let unique_ptr free icons with DestroyIcon and bitmaps with DeleteObject.
struct IconDestroyer {
    void operator()(HICON icon) const { DestroyIcon(icon); }
};
using OwnedIcon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDestroyer>;

struct BitmapDeleter {
    void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
};
using OwnedBitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, BitmapDeleter>;

// The size of BITMAPINFOHEADER.
constexpr size_t INFO_HEADER_SIZE = 40;

// ---- Icon -------------------------------------------------------------------------------------

constexpr size_t ICON_GROUP_HEADER_SIZE = 6;
// A group header of reserved, type and count (3 × 2 bytes), then 14-byte entries whose last field
// is the image's resource id.
constexpr size_t ICON_GROUP_ENTRY_SIZE = 14;

struct IconImage {
    WORD id;
    int size;
    uint32_t bytes;
};
// Sizes follow from 32-bit pixels plus a mask. For 48: 40 + 48·48·4 + 48·8 = 9640. For 32: 40 +
// 32·32·4 + 32·4 = 4264.
const IconImage ICON_IMAGES[] = {{1, 48, 9640}, {2, 32, 4264}};

// Copies the first 40 bytes, so callers check the size first.
BITMAPINFOHEADER InfoHeader(const std::vector<uint8_t>& bytes) {
    BITMAPINFOHEADER header{};
    std::memcpy(&header, bytes.data(), sizeof header);
    return header;
}

TEST_F(QuorvaneResources, IconGroupListsThe48And32PixelImages) {
    std::vector<uint8_t> group = QuorvaneExe().Bytes(RT_GROUP_ICON, MAIN_ICON, LANGUAGE_CHINESE_PRC);
    // 6 + 2 × 14 = 34 bytes.
    ASSERT_EQ(group.size(), ICON_GROUP_HEADER_SIZE + 2 * ICON_GROUP_ENTRY_SIZE);
    EXPECT_EQ(ReadU16(group, 0), 0);
    EXPECT_EQ(ReadU16(group, 2), 1);  // icons, not cursors
    EXPECT_EQ(ReadU16(group, 4), 2);

    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("entry " + std::to_string(i + 1));
        size_t entry = ICON_GROUP_HEADER_SIZE + i * ICON_GROUP_ENTRY_SIZE;
        // Entry layout: width, height, colour count and reserved bytes, then planes at +4, bit
        // count at +6, byte size at +8 and id at +12.
        EXPECT_EQ(group[entry], ICON_IMAGES[i].size);
        EXPECT_EQ(group[entry + 1], ICON_IMAGES[i].size);
        EXPECT_EQ(group[entry + 2], 0);  // colour count: none below 8 bits per pixel
        EXPECT_EQ(group[entry + 3], 0);
        EXPECT_EQ(ReadU16(group, entry + 4), 1);
        EXPECT_EQ(ReadU16(group, entry + 6), 32);
        EXPECT_EQ(ReadU32(group, entry + 8), ICON_IMAGES[i].bytes);
        EXPECT_EQ(ReadU16(group, entry + 12), ICON_IMAGES[i].id);
    }

    // The system picks each image for its own size.
    for (const IconImage& image : ICON_IMAGES)
        EXPECT_EQ(LookupIconIdFromDirectoryEx(group.data(), TRUE, image.size, image.size, LR_DEFAULTCOLOR), image.id);
}

TEST_F(QuorvaneResources, IconImagesHoldAlphaAndAMaskOfTheTransparentPixels) {
    for (const IconImage& image : ICON_IMAGES) {
        SCOPED_TRACE("icon image " + std::to_string(image.id));
        std::vector<uint8_t> bytes = QuorvaneExe().Bytes(RT_ICON, image.id, LANGUAGE_CHINESE_PRC);
        ASSERT_EQ(bytes.size(), image.bytes);

        BITMAPINFOHEADER header = InfoHeader(bytes);
        EXPECT_EQ(header.biSize, INFO_HEADER_SIZE);
        EXPECT_EQ(header.biWidth, image.size);
        // The height counts the colour rows and the mask rows.
        EXPECT_EQ(header.biHeight, 2 * image.size);  // colour and mask
        EXPECT_EQ(header.biPlanes, 1);
        EXPECT_EQ(header.biBitCount, 32);
        EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
        EXPECT_EQ(header.biClrUsed, 0u);

        const size_t side = image.size;
        // Mask rows are padded to 32 bits: 48 pixels give (48 + 31) / 32 × 4 = 8 bytes, and 32
        // pixels give 4.
        const size_t maskRowBytes = (side + 31) / 32 * 4;
        // The mask follows the colour pixels. For 48 that is 40 + 48·48·4 = 9256.
        const size_t maskOffset = INFO_HEADER_SIZE + side * side * 4;
        ASSERT_EQ(maskOffset + side * maskRowBytes, bytes.size());
        // Pixels are stored B, G, R, A, so alpha is the fourth byte.
        auto alpha = [&](size_t x, size_t rowFromBottom) { return bytes[INFO_HEADER_SIZE + (rowFromBottom * side + x) * 4 + 3]; };
        auto masked = [&](size_t x, size_t rowFromBottom) {
            // Mask bits run from the most significant bit. For example, x = 9 reads byte 1 with
            // mask 0x40.
            return (bytes[maskOffset + rowFromBottom * maskRowBytes + x / 8] & (0x80 >> x % 8)) != 0;
        };

        int mismatches = 0;
        for (size_t row = 0; row < side; ++row)
            for (size_t x = 0; x < side; ++x)
                mismatches += masked(x, row) != (alpha(x, row) == 0);
        EXPECT_EQ(mismatches, 0) << "the mask must cover exactly the fully transparent pixels";
        EXPECT_EQ(alpha(0, 0), 0) << "corners are background";
        EXPECT_EQ(alpha(side - 1, side - 1), 0);
        EXPECT_EQ(alpha(side / 2, side / 2), 255) << "the drive is opaque";

        // 0x00030000 is the format version CreateIconFromResourceEx expects; a null handle means
        // the system refused the image.
        OwnedIcon icon(CreateIconFromResourceEx(bytes.data(), static_cast<DWORD>(bytes.size()), TRUE, 0x00030000,
                                                image.size, image.size, LR_DEFAULTCOLOR));
        EXPECT_NE(icon, nullptr);
    }
}

// ---- Frames -----------------------------------------------------------------------------------

constexpr WORD FRAME_IDS[] = {145, 146, 147, 148, 149, 150, 151};
constexpr int FRAME_WIDTH = 150;
constexpr int FRAME_HEIGHT = 157;
// 150 × 3 = 450 bytes, padded to the next multiple of 4.
constexpr size_t FRAME_ROW_BYTES = 452;
constexpr size_t FRAME_IMAGE_SIZE = 70966;
constexpr size_t FRAME_RESOURCE_SIZE = INFO_HEADER_SIZE + FRAME_IMAGE_SIZE;
// 72 dots per inch ÷ 0.0254 m is about 2834.6, stored as 2834.
constexpr int PELS_PER_METRE_72_DPI = 2834;

using Rgb = std::array<uint8_t, 3>;

struct Frame {
    std::vector<uint8_t> bytes;

    // y counts from the top; rows are stored bottom-up.
    Rgb Pixel(int x, int y) const {
        // y = 0 is the last stored row: 40 + 156 × 452. The stored B, G, R bytes are returned as
        // R, G, B.
        size_t offset = INFO_HEADER_SIZE + (FRAME_HEIGHT - 1 - y) * FRAME_ROW_BYTES + x * 3;
        return {bytes[offset + 2], bytes[offset + 1], bytes[offset]};
    }
};

std::vector<Frame> LoadFrames() {
    std::vector<Frame> frames;
    for (WORD id : FRAME_IDS)
        frames.push_back({QuorvaneExe().Bytes(RT_BITMAP, id, LANGUAGE_CHINESE_PRC)});
    return frames;
}

bool AllFramesHaveTheirSize(const std::vector<Frame>& frames) {
    return std::all_of(frames.begin(), frames.end(),
                       [](const Frame& frame) { return frame.bytes.size() == FRAME_RESOURCE_SIZE; });
}

struct Box {
    // Starts inverted so the first changed pixel sets every side. With no changes, Width() stays
    // -150.
    int left = FRAME_WIDTH, top = FRAME_HEIGHT, right = -1, bottom = -1;  // inclusive
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

// The pixels where some frame differs from another, and the box around them.
struct Changes {
    int count = 0;
    Box box;
};

Changes ChangedPixels(const std::vector<Frame>& frames) {
    // A pixel that differs between any two frames differs between frame 1 and one of them.
    Changes changes;
    for (int y = 0; y < FRAME_HEIGHT; ++y)
        for (int x = 0; x < FRAME_WIDTH; ++x) {
            bool changed = std::any_of(frames.begin() + 1, frames.end(),
                                       [&](const Frame& frame) { return frame.Pixel(x, y) != frames[0].Pixel(x, y); });
            if (!changed)
                continue;
            ++changes.count;
            changes.box.left = std::min(changes.box.left, x);
            changes.box.right = std::max(changes.box.right, x);
            changes.box.top = std::min(changes.box.top, y);
            changes.box.bottom = std::max(changes.box.bottom, y);
        }
    return changes;
}

// Sums R + G + B over the box. At most 25 × 11 × 765 for the light, which fits in an int.
int Brightness(const Frame& frame, const Box& box) {
    int sum = 0;
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x)
            for (uint8_t channel : frame.Pixel(x, y))
                sum += channel;
    return sum;
}

TEST_F(QuorvaneResources, FramesAre24BitBottomUpPicturesOfTheDriveOnBlack) {
    std::vector<Frame> frames = LoadFrames();
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("bitmap " + std::to_string(FRAME_IDS[i]));
        const Frame& frame = frames[i];
        // Stops this frame's checks before Pixel could read past a short buffer.
        ASSERT_EQ(frame.bytes.size(), FRAME_RESOURCE_SIZE) << "a 40-byte header and the pixels, no file header";

        BITMAPINFOHEADER header = InfoHeader(frame.bytes);
        EXPECT_EQ(header.biSize, INFO_HEADER_SIZE);
        EXPECT_EQ(header.biWidth, FRAME_WIDTH);
        EXPECT_EQ(header.biHeight, FRAME_HEIGHT);  // positive: bottom-up
        EXPECT_EQ(header.biPlanes, 1);
        EXPECT_EQ(header.biBitCount, 24);
        EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
        EXPECT_EQ(header.biSizeImage, FRAME_IMAGE_SIZE);
        EXPECT_EQ(header.biXPelsPerMeter, PELS_PER_METRE_72_DPI);
        EXPECT_EQ(header.biYPelsPerMeter, PELS_PER_METRE_72_DPI);
        EXPECT_EQ(header.biClrUsed, 0u);
        EXPECT_EQ(header.biClrImportant, 0u);

        const Rgb black{0, 0, 0};
        // All four corners must be black.
        for (auto [x, y] : {std::pair{0, 0}, {FRAME_WIDTH - 1, 0}, {0, FRAME_HEIGHT - 1}, {FRAME_WIDTH - 1, FRAME_HEIGHT - 1}})
            EXPECT_EQ(frame.Pixel(x, y), black) << "background at " << x << "," << y;
        EXPECT_NE(frame.Pixel(FRAME_WIDTH / 2, FRAME_HEIGHT / 2), black) << "the drive fills the middle";
    }
}

TEST_F(QuorvaneResources, FramesDifferIn260PixelsOfOne25By11BoxAtTheLowerRight) {
    std::vector<Frame> frames = LoadFrames();
    ASSERT_TRUE(AllFramesHaveTheirSize(frames));

    Changes changes = ChangedPixels(frames);
    // 260 of the box's 275 pixels change.
    EXPECT_EQ(changes.count, 260);
    EXPECT_EQ(changes.box.Width(), 25);
    EXPECT_EQ(changes.box.Height(), 11);
    // FRAME_WIDTH / 2 = 75 and FRAME_HEIGHT / 2 = 78.
    EXPECT_GE(changes.box.left, FRAME_WIDTH / 2) << "the activity light is at the lower right";
    EXPECT_GE(changes.box.top, FRAME_HEIGHT / 2);
}

TEST_F(QuorvaneResources, LightIsBrightestInFrame2ThenDimsStepByStepToFrame7AndFrame1) {
    std::vector<Frame> frames = LoadFrames();
    ASSERT_TRUE(AllFramesHaveTheirSize(frames));
    Box light = ChangedPixels(frames).box;
    // An empty change set leaves Width() at -150, which stops the test here.
    ASSERT_GE(light.Width(), 1);

    // Frame 2 flashes; frames 3 to 7 fade; frame 1 is the dim step the cycle starts from.
    const size_t brightToDim[] = {1, 2, 3, 4, 5, 6, 0};
    for (size_t i = 1; i < std::size(brightToDim); ++i) {
        size_t brighter = brightToDim[i - 1], dimmer = brightToDim[i];
        EXPECT_GT(Brightness(frames[brighter], light), Brightness(frames[dimmer], light))
            << "frame " << brighter + 1 << " must be brighter than frame " << dimmer + 1;
    }
}

// The picture control loads each frame as a DIB section of the resource's own format.
TEST_F(QuorvaneResources, FramesLoadAsDibSections) {
    for (WORD id : FRAME_IDS) {
        SCOPED_TRACE("bitmap " + std::to_string(id));
        OwnedBitmap bitmap(static_cast<HBITMAP>(
            LoadImageW(QuorvaneExe().Handle(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
        ASSERT_NE(bitmap, nullptr);
        DIBSECTION section{};
        EXPECT_EQ(GetObjectW(bitmap.get(), sizeof section, &section), static_cast<int>(sizeof section));
        EXPECT_EQ(section.dsBm.bmWidth, FRAME_WIDTH);
        EXPECT_EQ(section.dsBm.bmHeight, FRAME_HEIGHT);
        EXPECT_EQ(section.dsBm.bmBitsPixel, 24);
    }
}

}  // namespace
