// The replies of every operation, byte for byte, from the real server in its host process.

#include <gtest/gtest.h>

#include <climits>

#include "server_test.h"

namespace {

// Adds Open and Tell on top of the shared client_, so that a test can get a handle or a position
// in one call each.
class ServerRequests : public ServerTest {
protected:
    // Opens the path and returns the handle from the reply.
    int32_t Open(const std::string& path) {
        const Bytes reply = client_.Exchange(OpenRequest(path));
        // A reply too short to reach the handle field counts as a failed open, -1, instead of
        // being read past its end.
        return reply.size() > DiskMessage::HANDLE ? Field<int32_t>(reply, DiskMessage::HANDLE) : -1;
    }

    int64_t Tell(int32_t nHandle) {
        // The server writes the position in place, and -1 stands for a handle that is not open, as
        // OperationsOnAHandleThatIsNotOpenFail checks.
        return Field<int64_t>(client_.Exchange(HandleOpRequest(DISK_OP_TELL, nHandle)), DiskMessage::POSITION);
    }
};

// The request with the given bytes replaced, as an in-place reply should look.
Bytes Replaced(Bytes record, size_t offset, const Bytes& bytes) {
    // record is taken by value, so the caller's request stays as sent for the comparison; offset
    // plus bytes must lie inside it.
    std::copy(bytes.begin(), bytes.end(), record.begin() + static_cast<ptrdiff_t>(offset));
    return record;
}

template <class T>
Bytes BytesOf(T value) {
    // Sized by the type: BytesOf<int64_t>(1000) gives 8 bytes and BytesOf(h) with an int32_t gives
    // 4, which is why literals name their type explicitly.
    Bytes bytes(sizeof value);
    StoreField(bytes.data(), 0, value);
    return bytes;
}

Bytes Slice(const Bytes& bytes, size_t begin, size_t end) {
    // Half-open range: Slice(read, 24, 64) holds the 40 bytes from offset 24 to 63.
    return Bytes(bytes.begin() + static_cast<ptrdiff_t>(begin), bytes.begin() + static_cast<ptrdiff_t>(end));
}

// name becomes the instance name, nOp the op code put in the header, size the declared record
// length.
struct EchoCase {
    const char* name;
    int32_t nOp;
    size_t size;
};

// A header-only record, one with bytes behind its header, and op codes outside the known ones up
// to both ends of the int32_t range; each must come back byte for byte.
const EchoCase kEchoCases[] = {
    {"EchoHeaderOnly", DISK_OP_ECHO, 16}, {"EchoWithBytesBehind", DISK_OP_ECHO, 40},
    {"CodeAboveTheLast", 18, 40},         {"NegativeCode", -1, 40},
    {"LowestCode", INT32_MIN, 24},        {"HighestCode", INT32_MAX, 20},
};

class ServerEcho : public ServerRequests, public testing::WithParamInterface<EchoCase> {};

TEST_P(ServerEcho, RecordComesBackUnchangedAndTheConnectionGoesOn) {
    const Bytes request = MakeRecord(GetParam().nOp, GetParam().size, 0xEC40);
    EXPECT_EQ(client_.Exchange(request), request);
    // A second echo shows the connection goes on serving after an unknown code.
    const Bytes next = MakeRecord(DISK_OP_ECHO, 16, 0xEC41);
    EXPECT_EQ(client_.Exchange(next), next);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         ServerEcho,
                         testing::ValuesIn(kEchoCases),
                         [](const testing::TestParamInfo<EchoCase>& p) { return p.param.name; });

// Walks one 1000-byte file through open, seek to end, reads, positioned reads and close, comparing
// whole replies where the server answers in place and head fields plus data where it builds a new
// reply.
TEST_F(ServerRequests, FileOperationsAnswerInPlaceAndInNewReplies) {
    const Bytes content = PatternBytes(1000, 7);
    const std::string file = files_.NewFile(content);

    const Bytes open = OpenRequest(file);
    const Bytes opened = client_.Exchange(open);
    const int32_t h = Field<int32_t>(opened, DiskMessage::HANDLE);
    ASSERT_GE(h, 0);
    // The reply to an open is the request with only the handle field overwritten.
    EXPECT_EQ(opened, Replaced(open, DiskMessage::HANDLE, BytesOf(h)));
    const int32_t h2 = Open(file);
    ASSERT_GE(h2, 0);
    // Two opens of one file give two handles, which the end of the test uses to show that each
    // keeps its own position.
    EXPECT_NE(h2, h);

    // In place, with the bytes behind the answer as they were sent.
    const Bytes seekEnd = With(MakeRecord(DISK_OP_SEEK_END, 48), DiskMessage::HANDLE, h);
    // The value field receives the file size, 1000, and the handle moves to the end, as the read
    // that follows finds.
    EXPECT_EQ(client_.Exchange(seekEnd), Replaced(seekEnd, DiskMessage::VALUE, BytesOf<int64_t>(1000)));

    const Bytes readAtEnd = client_.Exchange(ReadRequest(h, 512));
    // At the end a read of 512 still gets a full reply of 28 + 512 = 540 bytes, and the length
    // field says so, while 0 bytes are read.
    ASSERT_EQ(readAtEnd.size(), 540u);
    EXPECT_EQ(Field<uint32_t>(readAtEnd, DiskMessage::LENGTH), 540u);
    EXPECT_EQ(Field<int32_t>(readAtEnd, DiskMessage::BYTES_READ), 0);

    const Bytes seek =
        With(With(MakeRecord(DISK_OP_SEEK, 48), DiskMessage::HANDLE, h), DiskMessage::POSITION, int64_t{960});
    // A plain seek comes back exactly as sent, with the requested 960 still in its field.
    EXPECT_EQ(client_.Exchange(seek), seek);

    const Bytes readRequest = ReadRequest(h, 100);
    const Bytes read = client_.Exchange(readRequest);
    // 28 + 100 requested gives 128, though only 1000 - 960 = 40 bytes remain to be read.
    ASSERT_EQ(read.size(), 128u);
    EXPECT_EQ(Slice(read, 0, 12), Slice(readRequest, 0, 12));  // magic, tag, op
    EXPECT_EQ(Field<uint32_t>(read, DiskMessage::LENGTH), 128u);
    EXPECT_EQ(Field<int32_t>(read, DiskMessage::HANDLE), h);
    EXPECT_EQ(Field<int32_t>(read, DiskMessage::BYTES_READ), 40);
    // The 40 bytes read sit at offsets 24 to 63; the 60 bytes behind them are not checked.
    EXPECT_EQ(Slice(read, 24, 64), Slice(content, 960, 1000));
    // The read moved the handle by the 40 bytes it read, to 1000.
    EXPECT_EQ(Tell(h), 1000);

    const Bytes readAtRequest = ReadAtRequest(h, 100, 50);
    const Bytes readAt = client_.Exchange(readAtRequest);
    // 40-byte head plus the 50 requested gives 90.
    ASSERT_EQ(readAt.size(), 90u);
    EXPECT_EQ(Slice(readAt, 0, 12), Slice(readAtRequest, 0, 12));
    EXPECT_EQ(Field<uint32_t>(readAt, DiskMessage::LENGTH), 90u);
    EXPECT_EQ(Slice(readAt, 16, 24), Slice(readAtRequest, 16, 24));  // nHandle, dwReserved
    // The position asked for is reported back, and the data follows from offset 36.
    EXPECT_EQ(Field<int64_t>(readAt, DiskMessage::POSITION), 100);
    EXPECT_EQ(Field<int32_t>(readAt, DiskMessage::READ_AT_BYTES_READ), 50);
    EXPECT_EQ(Slice(readAt, 36, 86), Slice(content, 100, 150));

    // A failed seek still reads, from where the handle was.
    const Bytes readOn = client_.Exchange(ReadAtRequest(h, -1, 50));
    ASSERT_EQ(readOn.size(), 90u);
    // Position -1 is reported, and the read continues from 150, where the previous positioned read
    // of 100 + 50 stopped.
    EXPECT_EQ(Field<int64_t>(readOn, DiskMessage::POSITION), -1);
    EXPECT_EQ(Field<int32_t>(readOn, DiskMessage::READ_AT_BYTES_READ), 50);
    EXPECT_EQ(Slice(readOn, 36, 86), Slice(content, 150, 200));

    const Bytes beyond = client_.Exchange(ReadAtRequest(h, 5000, 10));
    // Past the end the reply still has its full 40 + 10 = 50 bytes, reports the position 5000 and
    // 0 bytes read.
    ASSERT_EQ(beyond.size(), 50u);
    EXPECT_EQ(Field<int64_t>(beyond, DiskMessage::POSITION), 5000);
    EXPECT_EQ(Field<int32_t>(beyond, DiskMessage::READ_AT_BYTES_READ), 0);

    const Bytes readNothing = client_.Exchange(ReadRequest(h, 0));
    // A count of 0 gives the 28-byte head alone.
    ASSERT_EQ(readNothing.size(), 28u);
    EXPECT_EQ(Field<int32_t>(readNothing, DiskMessage::BYTES_READ), 0);

    // The second handle has a position of its own.
    const Bytes whole = client_.Exchange(ReadAtRequest(h2, 0, 1000));
    // 40 + 1000 = 1040, the whole file read from 0 through h2, whatever h has done.
    ASSERT_EQ(whole.size(), 1040u);
    EXPECT_EQ(Slice(whole, 36, 1036), content);

    const Bytes close = HandleOpRequest(DISK_OP_CLOSE, h);
    // Closing answers with handle -1 in place.
    EXPECT_EQ(client_.Exchange(close), Replaced(close, DiskMessage::HANDLE, BytesOf<int32_t>(-1)));
    // Closing the same handle again gives the very same reply.
    EXPECT_EQ(client_.Exchange(close), Replaced(close, DiskMessage::HANDLE, BytesOf<int32_t>(-1)));
    // h2 still tells 1000, where its own positioned read ended, after h was closed.
    EXPECT_EQ(Tell(h2), 1000);
}

// Each operation on a closed handle, a negative one or one never handed out fails with -1 in its
// answer field, while the reply keeps its usual size.
TEST_F(ServerRequests, OperationsOnAHandleThatIsNotOpenFail) {
    const std::string file = files_.NewFile(PatternBytes(100, 8));
    const int32_t closed = Open(file);
    ASSERT_GE(closed, 0);
    // The reply of this close is not checked; closing again is checked in the loop.
    client_.Exchange(HandleOpRequest(DISK_OP_CLOSE, closed));

    for (const int32_t h : {closed, -1, -2, 4711}) {
        SCOPED_TRACE(h);
        const Bytes read = client_.Exchange(ReadRequest(h, 16));
        // 28 + 16 requested gives 44 though nothing is read.
        ASSERT_EQ(read.size(), 44u);
        EXPECT_EQ(Field<int32_t>(read, DiskMessage::BYTES_READ), -1);

        const Bytes readAt = client_.Exchange(ReadAtRequest(h, 0, 16));
        // 40 + 16 = 56, with -1 both as position and as bytes read.
        ASSERT_EQ(readAt.size(), 56u);
        EXPECT_EQ(Field<int64_t>(readAt, DiskMessage::POSITION), -1);
        EXPECT_EQ(Field<int32_t>(readAt, DiskMessage::READ_AT_BYTES_READ), -1);

        // Seek, tell and seek to end each answer -1 in the position field, leaving every other
        // byte as sent.
        for (const int32_t op : {DISK_OP_SEEK, DISK_OP_TELL, DISK_OP_SEEK_END}) {
            const Bytes request = HandleOpRequest(op, h, 10);
            EXPECT_EQ(client_.Exchange(request), Replaced(request, DiskMessage::POSITION, BytesOf<int64_t>(-1))) << op;
        }
        const Bytes close = HandleOpRequest(DISK_OP_CLOSE, h);
        EXPECT_EQ(client_.Exchange(close), Replaced(close, DiskMessage::HANDLE, BytesOf<int32_t>(-1)));
    }
}

TEST_F(ServerRequests, OpenOfAMissingPathFails) {
    const Bytes open = OpenRequest("C:\\no such folder\\no such file");
    // A missing path answers handle -1 in place, the rest as sent.
    EXPECT_EQ(client_.Exchange(open), Replaced(open, DiskMessage::HANDLE, BytesOf<int32_t>(-1)));
}

// Answers of ops 7 to 11, in that order.
struct DeviceCase {
    const char* name;
    const char* path;  // null: the request carries handle -1
    // The int64_t written into the value field for each of the five ops, indexed by op -
    // DISK_OP_IS_NO_MEDIA.
    int64_t answers[5];
};

// Wine refuses every disk request on a plain file and gives its own device handles a fixed
// geometry (10000 cylinders x 255 x 63 x 512, fixed media) without a length.
const DeviceCase kDeviceCases[] = {
    {"NoHandle", nullptr, {1, 0, 0, 512, 0}},
    {"PlainFile", "", {1, 0, 0, 512, 0}},
    {"DriveDevice", "\\\\.\\C:", {0, 0, 82252800000, 512, 0}},
};

class ServerDeviceQueries : public ServerRequests, public testing::WithParamInterface<DeviceCase> {};

TEST_P(ServerDeviceQueries, AnswerInLlValue) {
    const std::string file = files_.NewFile(PatternBytes(100, 9));
    const DeviceCase& c = GetParam();
    int32_t h = -1;
    if (c.path) {
        // An empty path stands for the test's own file; any other path, such as the drive device,
        // is opened as given.
        h = Open(*c.path ? c.path : file.c_str());
        ASSERT_GE(h, 0);
    }
    // Relies on the five query ops having consecutive codes from DISK_OP_IS_NO_MEDIA to
    // DISK_OP_GET_LENGTH, since each indexes answers.
    for (int32_t op = DISK_OP_IS_NO_MEDIA; op <= DISK_OP_GET_LENGTH; ++op) {
        const Bytes request = HandleOpRequest(op, h, 0x1234);
        // Only the value field may differ from the request.
        EXPECT_EQ(client_.Exchange(request),
                  Replaced(request, DiskMessage::VALUE, BytesOf<int64_t>(c.answers[op - DISK_OP_IS_NO_MEDIA])))
            << op;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         ServerDeviceQueries,
                         testing::ValuesIn(kDeviceCases),
                         [](const testing::TestParamInfo<DeviceCase>& p) { return p.param.name; });

struct CdromCase {
    const char* name;
    const char* path;
    // The uint32_t expected in the result field: 1 only for the CD-ROM root.
    uint32_t nResult;
};

// The test prefix makes D: a CD-ROM drive and leaves Q: unmapped.
const CdromCase kCdromCases[] = {
    {"CdromRoot", "D:\\", 1},
    {"FixedRoot", "C:\\", 0},
    {"NoDrive", "Q:\\", 0},
};

class ServerCdrom : public ServerRequests, public testing::WithParamInterface<CdromCase> {};

TEST_P(ServerCdrom, AnswersInResult) {
    const std::string path = GetParam().path;
    // The record's size is 24 plus the path's characters, and WithNarrowText places the path at
    // DEVICE_PATH.
    const Bytes request =
        WithNarrowText(MakeRecord(DISK_OP_IS_CDROM, 24 + path.size()), DiskMessage::DEVICE_PATH, path);
    // nResult is a uint32_t, so BytesOf replaces 4 bytes.
    EXPECT_EQ(client_.Exchange(request), Replaced(request, DiskMessage::RESULT, BytesOf(GetParam().nResult)));
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         ServerCdrom,
                         testing::ValuesIn(kCdromCases),
                         [](const testing::TestParamInfo<CdromCase>& p) { return p.param.name; });

// The name reply: the request's first 24 bytes over zeros, then the name (and the wide one's
// terminator) from offset 20.
Bytes ExpectedNameReply(const Bytes& request, const Bytes& name, uint32_t nNameLength, size_t nLength) {
    // Zero-filled to the whole reply length, so every byte after the name and terminator is
    // expected to be 0.
    Bytes reply(nLength, 0);
    // The first 24 bytes include four from offset 20 on, which only the name overwrites: a name
    // shorter than that leaves the request's bytes there.
    std::copy(request.begin(), request.begin() + 24, reply.begin());
    // For the narrow "System (C:)", 11 characters: length 35, name length 11, the name at 20 to 30
    // and zeros from 31 to 34.
    StoreField<uint32_t>(reply.data(), DiskMessage::LENGTH, static_cast<uint32_t>(nLength));
    StoreField<uint32_t>(reply.data(), DiskMessage::NAME_LENGTH, nNameLength);
    std::copy(name.begin(), name.end(), reply.begin() + 20);
    return reply;
}

Bytes WideBytes(const std::wstring& text) {
    Bytes bytes;
    // Each unit goes low byte first; with Windows' 16-bit wchar_t, a character beyond the Basic
    // Multilingual Plane is two units and so four bytes.
    for (const wchar_t unit : text) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    // The two-byte zero terminator the wide reply carries behind the name.
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

struct NameCase {
    const char* name;
    // The device path the request carries.
    std::wstring path;
    std::wstring displayName;  // ASCII in the narrow cases
};

// C: is labelled System, E: has no label, Q: is no drive, F:'s label holds characters beyond ASCII
// and one beyond the Basic Multilingual Plane.
const NameCase kNarrowNameCases[] = {
    {"Labelled", L"\\\\.\\C:", L"System (C:)"},
    {"NoLabel", L"\\\\.\\E:", L" (E:)"},
    {"QueryFails", L"\\\\.\\Q:", L"Q:"},
};

// Only the wide list holds F:, because the narrow test cuts each wchar_t down to one byte, which
// keeps only ASCII text intact.
const NameCase kWideNameCases[] = {
    {"Labelled", L"\\\\.\\C:", L"System (C:)"},
    {"NoLabel", L"\\\\.\\E:", L" (E:)"},
    {"QueryFails", L"\\\\.\\Q:", L"Q:"},
    {"NonAsciiLabel", L"\\\\.\\F:", L"Donn\u00e9es \u6570\u636e \U0001D11E (F:)"},
};

class ServerVolumeNameA : public ServerRequests, public testing::WithParamInterface<NameCase> {};
class ServerVolumeNameW : public ServerRequests, public testing::WithParamInterface<NameCase> {};

TEST_P(ServerVolumeNameA, ReplyHoldsTheNameWithoutTerminator) {
    // Each wchar_t becomes one char by truncation, which is sound only for the ASCII paths and
    // names of kNarrowNameCases.
    const std::string path(GetParam().path.begin(), GetParam().path.end());
    const std::string name(GetParam().displayName.begin(), GetParam().displayName.end());
    // 21 is the 20 bytes ahead of the path plus its terminator: the 6-character "\\\\.\\C:" gives
    // a 27-byte record.
    const Bytes request =
        WithNarrowText(MakeRecord(DISK_OP_GET_VOLUME_NAME_A, 21 + path.size()), DiskMessage::DEVICE_PATH, path);
    // Reply length name.size() + 24: 20 bytes ahead of the name and 4 zero bytes behind it, with
    // no terminator.
    EXPECT_EQ(client_.Exchange(request), ExpectedNameReply(request, Bytes(name.begin(), name.end()),
                                                           static_cast<uint32_t>(name.size()), name.size() + 24));
}

TEST_P(ServerVolumeNameW, ReplyHoldsTheNameInUtf16WithItsTerminator) {
    const std::wstring& name = GetParam().displayName;
    // 22 is 20 bytes plus the two-byte terminator, and each unit of the path adds 2.
    const Bytes request = WithWideText(MakeRecord(DISK_OP_GET_VOLUME_NAME_W, 22 + 2 * GetParam().path.size()),
                                       DiskMessage::DEVICE_PATH, GetParam().path);
    // 2 * n + 26: 20 bytes ahead, the name's units, its 2-byte terminator and 4 zeros; "System
    // (C:)" gives 2 * 11 + 26 = 48.
    EXPECT_EQ(client_.Exchange(request),
              ExpectedNameReply(request, WideBytes(name), static_cast<uint32_t>(name.size()), 2 * name.size() + 26));
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         ServerVolumeNameA,
                         testing::ValuesIn(kNarrowNameCases),
                         [](const testing::TestParamInfo<NameCase>& p) { return p.param.name; });
INSTANTIATE_TEST_SUITE_P(Cases,
                         ServerVolumeNameW,
                         testing::ValuesIn(kWideNameCases),
                         [](const testing::TestParamInfo<NameCase>& p) { return p.param.name; });

TEST_F(ServerRequests, VolumeNameRepliesHaveTheirExactLayout) {
    const Bytes request =
        WithNarrowText(MakeRecord(DISK_OP_GET_VOLUME_NAME_A, 27, 0x7A6), DiskMessage::DEVICE_PATH, "\\\\.\\C:");
    const Bytes narrow = client_.Exchange(request);
    // 24 + 11 characters = 35.
    ASSERT_EQ(narrow.size(), 35u);
    EXPECT_EQ(Field<uint32_t>(narrow, DiskMessage::TAG), 0x7A6u);
    EXPECT_EQ(Field<uint32_t>(narrow, DiskMessage::NAME_LENGTH), 11u);
    EXPECT_EQ(std::string(narrow.begin() + 20, narrow.begin() + 31), "System (C:)");
    // The four bytes behind the name are zeros.
    EXPECT_EQ(Slice(narrow, 31, 35), Bytes(4, 0));

    // A name shorter than four bytes leaves the copied path bytes behind it.
    const Bytes failing = client_.Exchange(
        WithNarrowText(MakeRecord(DISK_OP_GET_VOLUME_NAME_A, 27), DiskMessage::DEVICE_PATH, "\\\\.\\Q:"));
    // The name "Q:" has length 2 and the reply 26 bytes; offsets 22 and 23 keep '.' and '\\' of
    // the path the request sent at offset 20, while 24 and 25 are zero.
    EXPECT_EQ(Slice(failing, 16, 26), (Bytes{2, 0, 0, 0, 'Q', ':', '.', '\\', 0, 0}));

    const Bytes wide = client_.Exchange(
        WithWideText(MakeRecord(DISK_OP_GET_VOLUME_NAME_W, 34, 0x7A7), DiskMessage::DEVICE_PATH, L"\\\\.\\C:"));
    // 2 * 11 + 26 = 48.
    ASSERT_EQ(wide.size(), 48u);
    EXPECT_EQ(Field<uint32_t>(wide, DiskMessage::TAG), 0x7A7u);
    EXPECT_EQ(Field<uint32_t>(wide, DiskMessage::NAME_LENGTH), 11u);
    Bytes nameAndClose = WideBytes(L"System (C:)");
    nameAndClose.insert(nameAndClose.end(), 4, 0);
    // 22 bytes of name, 2 of terminator and 4 zeros fill offsets 20 to 47.
    EXPECT_EQ(Slice(wide, 20, 48), nameAndClose);
}

// Requests whose fields did not all arrive, and reads whose reply would be too long. The file is
// open at position 100 before each case; the position afterwards shows whether it moved.
struct ShortReadCase {
    const char* name;
    // Builds the request from the handle of the open file, so that the cases can stay a constant
    // table.
    Bytes (*request)(int32_t nHandle);
    size_t nHeadSize;          // 28 (op 1) or 40 (op 2): the failure reply is the head alone
    size_t nReceivedHead;      // bytes of the head taken from the request; zeros behind them
    int64_t llPositionAnswer;  // op 2: the answer in llPosition
    // Where Tell finds the handle afterwards; 100 means the request did not move it.
    int64_t llPositionAfter;
};

// The plain reads fail for a missing field or a count too large, never moving; of the positioned
// reads, the one without a count answers -1 and stays at 100, while the one with a count above the
// limit still seeks to 7.
const ShortReadCase kShortReadCases[] = {
    {"ReadHeaderOnly", [](int32_t) { return MakeRecord(DISK_OP_READ, 16); }, 28, 16, 0, 100},
    {"ReadWithoutCount", [](int32_t h) { return With(MakeRecord(DISK_OP_READ, 20), DiskMessage::HANDLE, h); }, 28, 20,
     0, 100},
    {"ReadAboveTheLimit", [](int32_t h) { return ReadRequest(h, 524287973); }, 28, 24, 0, 100},
    {"ReadOfFourGiB", [](int32_t h) { return ReadRequest(h, 0xFFFFFFFF); }, 28, 24, 0, 100},
    {"ReadAtWithoutCount",
     [](int32_t h) {
         // 32 bytes hold the header, handle, reserved word and position, and stop short of the
         // count.
         return With(With(MakeRecord(DISK_OP_READ_AT, 32), DiskMessage::HANDLE, h), DiskMessage::POSITION, int64_t{7});
     },
     40, 32, -1, 100},
    {"ReadAtAboveTheLimitStillSeeks", [](int32_t h) { return ReadAtRequest(h, 7, 524287961); }, 40, 36, 7, 7},
};

class ServerShortReads : public ServerRequests, public testing::WithParamInterface<ShortReadCase> {};

TEST_P(ServerShortReads, AnswerWithTheHeadAloneAndReadNothing) {
    const ShortReadCase& c = GetParam();
    const std::string file = files_.NewFile(PatternBytes(200, 10));
    const int32_t h = Open(file);
    ASSERT_GE(h, 0);
    // Starts at 100, so that a request which moves the handle shows in Tell.
    client_.Exchange(HandleOpRequest(DISK_OP_SEEK, h, 100));

    const Bytes request = c.request(h);
    Bytes expected(c.nHeadSize, 0);
    // The head bytes the server received are kept and the rest of the head is zero: ReadHeaderOnly
    // copies 16 bytes and leaves 16 to 27 zero before the answer fields are stored.
    std::copy(request.begin(), request.begin() + static_cast<ptrdiff_t>(c.nReceivedHead), expected.begin());
    StoreField<uint32_t>(expected.data(), DiskMessage::LENGTH, static_cast<uint32_t>(c.nHeadSize));
    // The head size picks the answer fields: 40 means a positioned read with its position answer,
    // 28 a plain read.
    if (c.nHeadSize == DiskReadAtReply::HEAD_SIZE) {
        StoreField<int64_t>(expected.data(), DiskMessage::POSITION, c.llPositionAnswer);
        StoreField<int32_t>(expected.data(), DiskMessage::READ_AT_BYTES_READ, -1);
    } else {
        StoreField<int32_t>(expected.data(), DiskMessage::BYTES_READ, -1);
    }
    EXPECT_EQ(client_.Exchange(request), expected);
    EXPECT_EQ(Tell(h), c.llPositionAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         ServerShortReads,
                         testing::ValuesIn(kShortReadCases),
                         [](const testing::TestParamInfo<ShortReadCase>& p) { return p.param.name; });

Bytes Unterminated(int32_t nOp, size_t offset, const std::string& text) {
    // The record ends at the text's last character, so no terminator follows: DISK_OP_OPEN at 24
    // with "C:\\windows" gives 24 + 10 = 34 bytes.
    Bytes record = MakeRecord(nOp, offset + text.size());
    std::copy(text.begin(), text.end(), record.begin() + static_cast<ptrdiff_t>(offset));
    return record;
}

// In-place requests whose fields lie partly behind the record: answers only where they fit, and
// a path without its terminator counts as missing.
struct ShortInPlaceCase {
    const char* name;
    Bytes request;
    Bytes expected;
};

// Seek at 28, tell at 24 and close at 16 come back unchanged, since the field their answer goes
// into is not whole inside the record; open at 20 and the unterminated paths have room for their
// answer and fail in it.
const ShortInPlaceCase kShortInPlaceCases[] = {
    {"SeekWithoutPosition", With(MakeRecord(DISK_OP_SEEK, 28), DiskMessage::HANDLE, -1),
     With(MakeRecord(DISK_OP_SEEK, 28), DiskMessage::HANDLE, -1)},
    {"TellWithoutRoomForTheAnswer", With(MakeRecord(DISK_OP_TELL, 24), DiskMessage::HANDLE, -1),
     With(MakeRecord(DISK_OP_TELL, 24), DiskMessage::HANDLE, -1)},
    {"CloseHeaderOnly", MakeRecord(DISK_OP_CLOSE, 16), MakeRecord(DISK_OP_CLOSE, 16)},
    {"OpenWithoutPath", MakeRecord(DISK_OP_OPEN, 20), With(MakeRecord(DISK_OP_OPEN, 20), DiskMessage::HANDLE, -1)},
    {"OpenPathWithoutTerminator", Unterminated(DISK_OP_OPEN, 24, "C:\\windows"),
     With(Unterminated(DISK_OP_OPEN, 24, "C:\\windows"), DiskMessage::HANDLE, -1)},
    {"CdromPathWithoutTerminator", Unterminated(DISK_OP_IS_CDROM, 20, "D:\\"),
     With(Unterminated(DISK_OP_IS_CDROM, 20, "D:\\"), DiskMessage::RESULT, 0u)},
};

class ServerShortInPlace : public ServerRequests, public testing::WithParamInterface<ShortInPlaceCase> {};

TEST_P(ServerShortInPlace, AnswersOnlyWithinTheRecord) {
    EXPECT_EQ(client_.Exchange(GetParam().request), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         ServerShortInPlace,
                         testing::ValuesIn(kShortInPlaceCases),
                         [](const testing::TestParamInfo<ShortInPlaceCase>& p) { return p.param.name; });

// A seek to the end whose answer would not travel back leaves the position where it was: otherwise
// the client's next read would silently find nothing.
TEST_F(ServerRequests, SeekToEndWithoutRoomForTheAnswerDoesNotMove) {
    const std::string file = files_.NewFile(PatternBytes(1000, 3));
    const int32_t h = Open(file);
    ASSERT_GE(h, 0);
    const Bytes seek =
        With(With(MakeRecord(DISK_OP_SEEK, 32), DiskMessage::HANDLE, h), DiskMessage::POSITION, int64_t{10});
    // A 32-byte seek sets the position to 10 first.
    ASSERT_EQ(client_.Exchange(seek), seek);

    // Sizes of 20, 24 and 31 bytes all fall short of the 32 that carried the seek's position.
    for (const size_t size : {20u, 24u, 31u}) {
        SCOPED_TRACE(size);
        const Bytes seekEnd = With(MakeRecord(DISK_OP_SEEK_END, size), DiskMessage::HANDLE, h);
        EXPECT_EQ(client_.Exchange(seekEnd), seekEnd);
        // The position stays at 10 for each size.
        EXPECT_EQ(Tell(h), 10);
    }
}

// The same name as for an empty path, in a reply of the same length.
void ExpectSameName(const Bytes& reply, const Bytes& emptyPathReply, size_t nUnitSize, size_t nTerminatorSize) {
    ASSERT_GE(emptyPathReply.size(), 24u);
    ASSERT_EQ(reply.size(), emptyPathReply.size());
    EXPECT_EQ(Slice(reply, 12, 20), Slice(emptyPathReply, 12, 20));  // dwLength, nNameLength
    // The name's end: 20 + 11 for a narrow name of 11, and 20 + 2 * n + 2 for a wide name with its
    // terminator.
    const size_t nNameEnd = 20 + nUnitSize * Field<uint32_t>(reply, DiskMessage::NAME_LENGTH) + nTerminatorSize;
    EXPECT_EQ(Slice(reply, 20, nNameEnd), Slice(emptyPathReply, 20, nNameEnd));
}

TEST_F(ServerRequests, VolumeNamePathsWithoutTerminatorCountAsEmpty) {
    // The empty path is its terminator alone at offset 20, in a 21-byte record.
    const Bytes emptyA = client_.Exchange(WithNarrowText(MakeRecord(DISK_OP_GET_VOLUME_NAME_A, 21), 20, ""));
    // 20 + 6 = 26 bytes, the path running to the end without a terminator.
    const Bytes cutA = client_.Exchange(Unterminated(DISK_OP_GET_VOLUME_NAME_A, 20, "\\\\.\\C:"));
    ExpectSameName(cutA, emptyA, 1, 0);

    Bytes cutRequestW = WithWideText(MakeRecord(DISK_OP_GET_VOLUME_NAME_W, 34), 20, L"\\\\.\\C:");
    cutRequestW.resize(33);  // the terminator cut in half
    // The length field must match the cut record, or the server would wait for a 34th byte.
    StoreField<uint32_t>(cutRequestW.data(), DiskMessage::LENGTH, 33);
    const Bytes emptyW = client_.Exchange(WithWideText(MakeRecord(DISK_OP_GET_VOLUME_NAME_W, 22), 20, L""));
    ExpectSameName(client_.Exchange(cutRequestW), emptyW, 2, 2);
}

}  // namespace
