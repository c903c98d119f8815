// How the server takes records off a connection, serves its clients one after the other, and how
// the process ends: from the server thread, and through exit() as when the window is closed.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "server_test.h"

namespace {

constexpr uint16_t FIRST_PORT = 10100;

class ServerConnection : public ServerTest {
protected:
    void ExpectEchoServed(LoopbackClient& client, uint32_t dwTag) {
        const Bytes echo = MakeRecord(DISK_OP_ECHO, 24, dwTag);
        EXPECT_EQ(client.Exchange(echo), echo);
    }
};

// ---- Framing ----

TEST_F(ServerConnection, RecordArrivingByteByByteIsExecutedOnceComplete) {
    const Bytes request = HandleOpRequest(DISK_OP_TELL, -1, 55);
    Bytes expected = With(request, DiskMessage::POSITION, int64_t{-1});
    // Declares its length only with its last header byte, and answers after the last byte.
    for (size_t i = 0; i + 1 < request.size(); ++i) {
        ASSERT_TRUE(client_.Send(Bytes{request[i]}));
        Sleep(1);
    }
    EXPECT_TRUE(client_.StaysSilentFor(300));
    ASSERT_TRUE(client_.Send(Bytes{request.back()}));
    EXPECT_EQ(client_.ReceiveReply(), expected);
}

TEST_F(ServerConnection, SecondRecordOfOneReceiveIsDiscarded) {
    Bytes both = MakeRecord(DISK_OP_ECHO, 16, 0xA1);
    const Bytes second = MakeRecord(DISK_OP_ECHO, 16, 0xA2);
    both.insert(both.end(), second.begin(), second.end());
    ASSERT_TRUE(client_.Send(both));
    EXPECT_EQ(Field<uint32_t>(client_.ReceiveReply(), DiskMessage::TAG), 0xA1u);
    EXPECT_EQ(Field<uint32_t>(client_.Exchange(MakeRecord(DISK_OP_ECHO, 16, 0xA3)), DiskMessage::TAG), 0xA3u);
}

// The record without the magic number fills the receive buffer exactly, so the server cannot take
// any byte of the next record with it, however the two arrive: the next record is read alone.
TEST_F(ServerConnection, RecordWithoutMagicGetsNoReplyAndTheNextIsServed) {
    const Bytes wrong = With(MakeRecord(DISK_OP_ECHO, 0x100000, 0xBAD), DiskMessage::MAGIC, uint32_t{0x89371800});
    ASSERT_TRUE(client_.Send(wrong));
    EXPECT_TRUE(client_.StaysSilentFor(300));
    const Bytes good = MakeRecord(DISK_OP_ECHO, 16, 0x600D);
    EXPECT_EQ(client_.Exchange(good), good);
    EXPECT_TRUE(client_.StaysSilentFor(300));
}

class ServerShortLength : public ServerConnection, public testing::WithParamInterface<uint32_t> {};

// A record declaring less than its header is complete at 16 bytes and goes back as those 16.
TEST_P(ServerShortLength, RecordIsTheHeader) {
    const Bytes request = MakeRecord(DISK_OP_TELL, 16, 0x5400 + GetParam(), GetParam());
    ASSERT_TRUE(client_.Send(request));
    EXPECT_EQ(client_.Receive(16), request);
    ExpectEchoServed(client_, 0x5499);
}

INSTANTIATE_TEST_SUITE_P(Lengths, ServerShortLength, testing::Range(0u, 16u));

TEST_F(ServerConnection, RecordOfOneMebibyteIsExecuted) {
    const Bytes request = MakeRecord(DISK_OP_ECHO, 0x100000, 0x1000);
    EXPECT_EQ(client_.Exchange(request), request);
}

// The server sees the declared length with the header but waits for its receive buffer to fill:
// the connection stays open and silent up to the last byte that fits, and ends at that byte.
TEST_F(ServerConnection, RecordLongerThanOneMebibyteEndsTheConnectionWithoutReply) {
    const Bytes request = MakeRecord(DISK_OP_ECHO, 0x100000, 0x1001, 0x100001);
    ASSERT_TRUE(client_.Send(request.data(), request.size() - 1));
    EXPECT_TRUE(client_.StaysSilentFor(500)) << "the connection ended or answered before the buffer was full";
    ASSERT_TRUE(client_.Send(&request.back(), 1));
    EXPECT_TRUE(client_.SeesEnd());
    LoopbackClient next = host_.Connect();
    ExpectEchoServed(next, 0x1002);
}

TEST_F(ServerConnection, ClientVanishingInsideARecordLeavesTheServerServing) {
    Bytes partial = MakeRecord(DISK_OP_ECHO, 40);
    partial.resize(10);
    ASSERT_TRUE(client_.Send(partial));
    client_.Disconnect();
    LoopbackClient next = host_.Connect();
    ExpectEchoServed(next, 0x1003);
}

// ---- Clients one after the other ----

TEST_F(ServerConnection, NextClientIsServedAfterOneThatOpenedNothing) {
    ExpectEchoServed(client_, 0xC1);
    const Bytes unknown = MakeRecord(18, 24, 0xC2);
    EXPECT_EQ(client_.Exchange(unknown), unknown);
    client_.Disconnect();

    LoopbackClient second = host_.Connect();
    const Bytes end = MakeRecord(DISK_OP_END_CONNECTION, 20, 0xC3);
    EXPECT_EQ(second.Exchange(end), end);
    EXPECT_TRUE(second.SeesEnd());

    LoopbackClient third = host_.Connect();
    ExpectEchoServed(third, 0xC4);
    EXPECT_EQ(host_.WaitForExit(0), STILL_ACTIVE);
}

TEST_F(ServerConnection, QueuedClientsAreServedInOrder) {
    ExpectEchoServed(client_, 0xD0);
    LoopbackClient second = host_.Connect();
    LoopbackClient third = host_.Connect();
    ASSERT_TRUE(second.Connected());
    ASSERT_TRUE(third.Connected());
    ASSERT_TRUE(second.Send(MakeRecord(DISK_OP_ECHO, 16, 0xD2)));
    ASSERT_TRUE(third.Send(MakeRecord(DISK_OP_ECHO, 16, 0xD3)));
    EXPECT_TRUE(second.StaysSilentFor(300));

    client_.Disconnect();
    EXPECT_EQ(Field<uint32_t>(second.ReceiveReply(), DiskMessage::TAG), 0xD2u);
    EXPECT_TRUE(third.StaysSilentFor(300));
    second.Disconnect();
    EXPECT_EQ(Field<uint32_t>(third.ReceiveReply(), DiskMessage::TAG), 0xD3u);
}

TEST_F(ServerConnection, FileOfSixtyFourMebibytesArrivesWholeThroughReadAt) {
    constexpr uint32_t PIECE = 0x100000;
    const Bytes content = PatternBytes(64 * PIECE, 64);
    const std::string file = files_.NewFile(content);
    const int32_t h = Field<int32_t>(client_.Exchange(OpenRequest(file)), DiskMessage::HANDLE);
    ASSERT_GE(h, 0);
    for (uint32_t piece = 0; piece < 64; ++piece) {
        const Bytes reply = client_.Exchange(ReadAtRequest(h, int64_t{piece} * PIECE, PIECE));
        ASSERT_EQ(reply.size(), PIECE + 40u) << piece;
        ASSERT_EQ(Field<int32_t>(reply, DiskMessage::READ_AT_BYTES_READ), int32_t{PIECE}) << piece;
        ASSERT_TRUE(std::equal(reply.begin() + 36, reply.begin() + 36 + PIECE,
                               content.begin() + static_cast<ptrdiff_t>(piece) * PIECE))
            << piece;
    }
}

// ---- The server thread ends the process ----

TEST_F(ServerConnection, ProcessEndsAfterAnOpenAndADisconnect) {
    const std::string file = files_.NewFile(PatternBytes(10, 1));
    EXPECT_GE(Field<int32_t>(client_.Exchange(OpenRequest(file)), DiskMessage::HANDLE), 0);
    client_.Disconnect();
    EXPECT_EQ(host_.WaitForExit(), 0u);
}

TEST_F(ServerConnection, ProcessEndsAfterAFailedOpenAndEndConnection) {
    EXPECT_EQ(Field<int32_t>(client_.Exchange(OpenRequest("C:\\no such file")), DiskMessage::HANDLE), -1);
    const Bytes end = MakeRecord(DISK_OP_END_CONNECTION, 16, 0xE1);
    EXPECT_EQ(client_.Exchange(end), end);
    EXPECT_TRUE(client_.SeesEnd());
    EXPECT_EQ(host_.WaitForExit(), 0u);
}

TEST_F(ServerConnection, QuitRepliesThenEndsTheProcess) {
    const Bytes quit = MakeRecord(DISK_OP_QUIT, 32, 0xE2);
    EXPECT_EQ(client_.Exchange(quit), quit);
    EXPECT_TRUE(client_.SeesEnd());
    EXPECT_EQ(host_.WaitForExit(), 0u);
}

// ---- Exit through exit(), as when the window is closed ----

TEST_F(ServerConnection, ExitWhileAClientIsConnectedEndsItsConnection) {
    ExpectEchoServed(client_, 0xF1);
    host_.SignalExit();
    EXPECT_TRUE(client_.SeesEnd());
    EXPECT_EQ(host_.WaitForExit(), 0u);
}

TEST_F(ServerConnection, ExitWhileAReplyIsBlockedInSendEndsCleanly) {
    const Bytes content = PatternBytes(64 * 0x100000, 65);
    const std::string file = files_.NewFile(content);
    const int32_t h = Field<int32_t>(client_.Exchange(OpenRequest(file)), DiskMessage::HANDLE);
    ASSERT_GE(h, 0);
    // The client reads none of it: the server waits in send.
    ASSERT_TRUE(client_.Send(ReadAtRequest(h, 0, 64 * 0x100000)));
    Sleep(500);
    host_.SignalExit();
    EXPECT_EQ(host_.WaitForExit(), 0u);
    EXPECT_LT(client_.Receive(content.size() + 40).size(), content.size() + 40);
}

TEST_F(ServerConnection, ExitWhileAcceptingEndsCleanly) {
    const Bytes end = MakeRecord(DISK_OP_END_CONNECTION, 16, 0xF2);
    EXPECT_EQ(client_.Exchange(end), end);
    EXPECT_TRUE(client_.SeesEnd());
    Sleep(200);
    host_.SignalExit();
    EXPECT_EQ(host_.WaitForExit(), 0u);
}

TEST(ServerExit, ExitBeforeAnyClientEndsCleanly) {
    WinsockSession sockets;
    ServerHost host;
    host.SignalExit();
    EXPECT_EQ(host.WaitForExit(), 0u);
}

// ---- Ports ----

// Sockets bound to the first `count` of the server's ports, so that the server cannot bind them.
std::vector<LoopbackSocket> HoldFirstPorts(uint16_t count) {
    std::vector<LoopbackSocket> holders;
    for (uint16_t port = FIRST_PORT; port < FIRST_PORT + count; ++port)
        holders.push_back(HoldPort(port));
    return holders;
}

bool AllValid(const std::vector<LoopbackSocket>& sockets) {
    return std::all_of(sockets.begin(), sockets.end(), [](const LoopbackSocket& s) { return s.Valid(); });
}

class ServerFirstFreePort : public testing::TestWithParam<uint16_t> {};

// With the ports before it held, the server listens on the next one, the last of the five
// included, and leaves it free when its process ends.
TEST_P(ServerFirstFreePort, IsTheOneServed) {
    const uint16_t held = GetParam();
    WinsockSession sockets;
    const std::vector<LoopbackSocket> holders = HoldFirstPorts(held);
    ASSERT_TRUE(AllValid(holders)) << "a port is in use by another program";
    ServerHost host;
    LoopbackClient client = host.Connect();
    ASSERT_TRUE(client.Connected());
    EXPECT_EQ(host.Port(), FIRST_PORT + held);
    const Bytes quit = MakeRecord(DISK_OP_QUIT, 16, 0x10100 + held);
    EXPECT_EQ(client.Exchange(quit), quit);
    EXPECT_EQ(host.WaitForExit(), 0u);
    EXPECT_TRUE(HoldPort(host.Port()).Valid()) << "port " << host.Port() << " is still bound";
}

INSTANTIATE_TEST_SUITE_P(PortsHeldBefore, ServerFirstFreePort, testing::Values(0, 2, 4));

// The host must end by itself while every port is still held. Once they are released, no port
// accepts: a server that stayed to try again would take one.
TEST(ServerPorts, AllPortsHeldEndsTheProcessWithoutTakingAPort) {
    WinsockSession sockets;
    std::vector<LoopbackSocket> holders = HoldFirstPorts(SERVER_PORT_COUNT);
    ASSERT_TRUE(AllValid(holders)) << "a port is in use by another program";
    ServerHost host;
    EXPECT_EQ(host.WaitForExit(), 0u) << "the host is still running while every port is held";
    holders.clear();
    EXPECT_FALSE(LoopbackClient().Connect(1000)) << "a server took a port once it came free";
}

}  // namespace
