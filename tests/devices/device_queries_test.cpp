/*
 * Tests the device queries against a scripted platform. Each fixture holds a ScriptedPlatform, and
 * each test sets fields of g_script to choose what the device answers, then checks both the query
 * results and the requests recorded in g_script.requests. The geometry cases check that the
 * extended request goes first and the basic one is made only after a refusal. The answer cases
 * derive the media flags, the size and the sector size from one geometry, and the length and
 * CD-ROM cases each check a single call. CaseName gives each table case its own test name.
 */
#include "device_queries.h"

#include "scripted_platform.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The raw bytes of the geometry as the device would write them, cut to the first nBytes.
std::vector<uint8_t> FirstBytes(const DISK_GEOMETRY& geometry, size_t nBytes) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&geometry);
    return std::vector<uint8_t>(bytes, bytes + nBytes);
}

// The whole 40-byte extended answer: the geometry, then a disk size and detection data that the
// queries must not take for geometry.
std::vector<uint8_t> ExtendedAnswer(const DISK_GEOMETRY& geometry) {
    std::vector<uint8_t> answer = FirstBytes(geometry, sizeof geometry);
    // The 24 bytes of DISK_GEOMETRY, followed by 16 bytes of 0x5C.
    answer.resize(40, 0x5C);
    return answer;
}

bool SameGeometry(const DISK_GEOMETRY& a, const DISK_GEOMETRY& b) {
    // The comparison is bytewise, so a field the query left at the caller's 0xAA fill does not
    // compare equal.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

const DISK_GEOMETRY kExtendedGeometry = MakeGeometry(10000, FixedMedia, 255, 63, 512);
const DISK_GEOMETRY kBasicGeometry = MakeGeometry(80, F3_1Pt44_512, 2, 18, 512);

class DeviceQueries : public testing::Test {
protected:
    ScriptedPlatform m_platform;
};

struct GeometryCase {
    const char* name;
    bool bExtendedAccepted;
    std::vector<uint8_t> extendedFill;
    bool bBasicAccepted;
    bool bExpected;
    DISK_GEOMETRY expected;
    std::vector<DWORD> expectedRequests;
};

// A refused extended request must be followed by the basic one, and an accepted one must be the
// only request.
const GeometryCase kGeometryCases[] = {
    {"ExtendedAnswerWins",
     true,
     ExtendedAnswer(kExtendedGeometry),
     true,
     true,
     kExtendedGeometry,
     {IOCTL_DISK_GET_DRIVE_GEOMETRY_EX}},
    {"ExtendedRefusedBasicDecides",
     false,
     {},
     true,
     true,
     kBasicGeometry,
     {IOCTL_DISK_GET_DRIVE_GEOMETRY_EX, IOCTL_DISK_GET_DRIVE_GEOMETRY}},
    {"BothRefused", false, {}, false, false, {}, {IOCTL_DISK_GET_DRIVE_GEOMETRY_EX, IOCTL_DISK_GET_DRIVE_GEOMETRY}},
    // Only cylinders and media type filled: the rest reads as zero, not as the caller's bytes.
    {"ExtendedShortFillLeavesZeros",
     true,
     FirstBytes(kExtendedGeometry, 12),
     true,
     true,
     MakeGeometry(10000, FixedMedia, 0, 0, 0),
     {IOCTL_DISK_GET_DRIVE_GEOMETRY_EX}},
};

class GeometryFallback : public testing::TestWithParam<GeometryCase> {
protected:
    ScriptedPlatform m_platform;
};

TEST_P(GeometryFallback, ExtendedFirstThenBasic) {
    const GeometryCase& c = GetParam();
    g_script.bExtendedAccepted = c.bExtendedAccepted;
    g_script.extendedFill = c.extendedFill;
    g_script.bBasicAccepted = c.bBasicAccepted;
    g_script.basic = kBasicGeometry;

    DISK_GEOMETRY geometry;
    // The 0xAA fill makes any byte that the query leaves unwritten show up in the comparison.
    std::memset(&geometry, 0xAA, sizeof geometry);
    ASSERT_EQ(GetDiskGeometry(3, geometry), c.bExpected);
    if (c.bExpected) {
        EXPECT_TRUE(SameGeometry(geometry, c.expected));
    }

    // Each recorded request must carry the expected code, go to the scripted device, have no
    // input, have a byte count and not be overlapped.
    ASSERT_EQ(g_script.requests.size(), c.expectedRequests.size());
    for (size_t i = 0; i < c.expectedRequests.size(); ++i) {
        const DeviceRequest& request = g_script.requests[i];
        EXPECT_EQ(request.dwControlCode, c.expectedRequests[i]);
        EXPECT_EQ(request.hDevice, SCRIPTED_DEVICE);
        EXPECT_FALSE(request.bHasInput);
        EXPECT_TRUE(request.bHasByteCount);
        EXPECT_FALSE(request.bOverlapped);
    }
    // The extended request must use a 40-byte buffer marked bOutZeroed, which the
    // ExtendedShortFillLeavesZeros case relies on; a basic request, when one is made, asks for 24
    // bytes.
    EXPECT_EQ(g_script.requests[0].dwOutSize, 40u);
    EXPECT_TRUE(g_script.requests[0].bOutZeroed);
    if (g_script.requests.size() > 1) {
        EXPECT_EQ(g_script.requests[1].dwOutSize, 24u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GeometryFallback, testing::ValuesIn(kGeometryCases), CaseName());

// The answers of ops 7, 8, 9 and 10 for one geometry answer of the device.
struct AnswerCase {
    const char* name;
    bool bAccepted;
    DISK_GEOMETRY geometry;
    int64_t llNoMedia;
    int64_t llRemovable;
    int64_t llGeometrySize;
    int64_t llSectorSize;
};

// Size = cylinders x tracks x sectors x bytes: 10 x 2 x 4 x 512 = 40960, and with 2048-byte
// sectors 163840. 1 x 65536 x 65536 x 4096 = 2^44 shows that no factor is cut to 32 bits, and 2^62
// x 2 wraps to INT64_MIN. 0xFFFFFFFF reads as -1 for the sector size. A refusal gives no-media 1
// and a sector size of 512.
const AnswerCase kAnswerCases[] = {
    {"Refused", false, {}, 1, 0, 0, 512},
    {"UnknownMediaStillHasSectorSize", true, MakeGeometry(10, Unknown, 2, 4, 512), 1, 0, 40960, 512},
    {"RemovableMedia", true, MakeGeometry(10, RemovableMedia, 2, 4, 2048), 0, 1, 163840, 2048},
    {"FixedMedia", true, MakeGeometry(10, FixedMedia, 2, 4, 512), 0, 0, 40960, 512},
    {"FloppyIsNotRemovableMedia", true, MakeGeometry(80, F3_1Pt44_512, 2, 18, 512), 0, 0, 1474560, 512},
    {"ZeroSectorSizeIsTheDevicesAnswer", true, MakeGeometry(10, FixedMedia, 2, 4, 0), 0, 0, 0, 0},
    {"SectorSizeReadAsSigned32", true, MakeGeometry(1, FixedMedia, 1, 1, 0xFFFFFFFF), 0, 0, 0xFFFFFFFFll, -1},
    {"SizeBeyond32Bits", true, MakeGeometry(1000, FixedMedia, 255, 63, 512), 0, 0, 8225280000ll, 512},
    {"NoFactorProductCutTo32Bits", true, MakeGeometry(1, FixedMedia, 65536, 65536, 4096), 0, 0, 1ll << 44, 4096},
    {"ProductKeepsLow64BitsAsSigned", true, MakeGeometry(1ll << 62, FixedMedia, 1, 1, 2), 0, 0, INT64_MIN, 2},
};

class GeometryAnswers : public testing::TestWithParam<AnswerCase> {
protected:
    ScriptedPlatform m_platform;
};

TEST_P(GeometryAnswers, FromTheDevicesGeometry) {
    const AnswerCase& c = GetParam();
    g_script.bExtendedAccepted = c.bAccepted;
    // All four queries read the same scripted extended answer.
    g_script.extendedFill = ExtendedAnswer(c.geometry);
    EXPECT_EQ(QueryIsNoMedia(5), c.llNoMedia);
    EXPECT_EQ(QueryIsRemovable(5), c.llRemovable);
    EXPECT_EQ(GetDiskSizeFromGeometry(5), c.llGeometrySize);
    EXPECT_EQ(QuerySectorSize(5), c.llSectorSize);
}

INSTANTIATE_TEST_SUITE_P(Cases, GeometryAnswers, testing::ValuesIn(kAnswerCases), CaseName());

// Every request would be accepted here; an empty request list shows that the failure values come
// from the closed handle alone.
TEST_F(DeviceQueries, HandleNotOpenAnswersFailureValuesWithoutAskingTheDevice) {
    g_script.bHandleOpen = false;
    g_script.bExtendedAccepted = g_script.bBasicAccepted = g_script.bLengthAccepted = true;
    g_script.extendedFill = ExtendedAnswer(kExtendedGeometry);
    g_script.llLength = 4096;
    DISK_GEOMETRY geometry = {};
    EXPECT_FALSE(GetDiskGeometry(-1, geometry));
    EXPECT_EQ(QueryIsNoMedia(-1), 1);
    EXPECT_EQ(QueryIsRemovable(-1), 0);
    EXPECT_EQ(GetDiskSizeFromGeometry(-1), 0);
    EXPECT_EQ(QuerySectorSize(-1), 512);
    EXPECT_EQ(GetDiskLength(-1), 0);
    EXPECT_TRUE(g_script.requests.empty());
}

struct LengthCase {
    const char* name;
    bool bAccepted;
    int64_t llLength;
    int64_t llExpected;
};

const LengthCase kLengthCases[] = {
    {"Accepted", true, 8225280000ll, 8225280000ll},
    {"Refused", false, 8225280000ll, 0},
};

class DiskLength : public testing::TestWithParam<LengthCase> {
protected:
    ScriptedPlatform m_platform;
};

TEST_P(DiskLength, AnswersTheLengthRequest) {
    const LengthCase& c = GetParam();
    g_script.bLengthAccepted = c.bAccepted;
    g_script.llLength = c.llLength;
    EXPECT_EQ(GetDiskLength(7), c.llExpected);
    ASSERT_EQ(g_script.requests.size(), 1u);
    const DeviceRequest& request = g_script.requests[0];
    EXPECT_EQ(request.dwControlCode, static_cast<DWORD>(IOCTL_DISK_GET_LENGTH_INFO));
    EXPECT_EQ(request.hDevice, SCRIPTED_DEVICE);
    // 8 bytes is the size of the 64-bit length; a refusal gives 0 whatever length is scripted.
    EXPECT_EQ(request.dwOutSize, 8u);
    EXPECT_TRUE(request.bOutZeroed);
    EXPECT_FALSE(request.bHasInput);
    EXPECT_FALSE(request.bOverlapped);
}

INSTANTIATE_TEST_SUITE_P(Cases, DiskLength, testing::ValuesIn(kLengthCases), CaseName());

struct CdromCase {
    const char* name;
    const char* path;
    UINT uDriveType;
    uint32_t nExpected;
};

const CdromCase kCdromCases[] = {
    {"CdromRoot", "D:\\", DRIVE_CDROM, 1},
    {"DevicePathGoesUnchanged", "\\\\.\\D:", DRIVE_CDROM, 1},
    // Every other type answers 0.
    {"FixedDrive", "C:\\", DRIVE_FIXED, 0},
    {"RemovableDrive", "A:\\", DRIVE_REMOVABLE, 0},
    {"NoRootDirectory", "Q:", DRIVE_NO_ROOT_DIR, 0},
    {"UnknownType", "", DRIVE_UNKNOWN, 0},
};

class IsCdrom : public testing::TestWithParam<CdromCase> {
protected:
    ScriptedPlatform m_platform;
};

TEST_P(IsCdrom, OnlyACdromDriveAnswersOne) {
    const CdromCase& c = GetParam();
    g_script.uDriveType = c.uDriveType;
    EXPECT_EQ(QueryIsCdrom(c.path), c.nExpected);
    // The path must reach the drive-type call exactly once and unchanged, device paths and the
    // empty path included.
    EXPECT_EQ(g_script.driveTypePaths, std::vector<std::string>{c.path});
}

INSTANTIATE_TEST_SUITE_P(Cases, IsCdrom, testing::ValuesIn(kCdromCases), CaseName());

}  // namespace
