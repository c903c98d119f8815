// The user ends the dialog while the server thread is held: inside a device call that does not
// return (a read from a pipe that nobody writes to), or in the middle of sending a large reply.
// However the dialog ends, the process ends with status 0 at once and the client's connection ends
// with it; the held call is released only when the test is over.

#include "running_quorvane.h"

#include "disk_message.h"

#include <string>

namespace {

// The process must be gone this long after the user's action: far beyond what ending takes, far
// below the never of a process that waits for the held call.
constexpr DWORD ENDED_WITHIN_MS = 10000;

// The server end of a named pipe that the utility opens as a device; its reads wait until data
// arrives or this end is closed, which the destructor does.
class HeldPipe {
public:
    HeldPipe() {
        static int s_count = 0;
        m_path =
            "\\\\.\\pipe\\quorvane-held-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++s_count);
        m_hPipe = CreateNamedPipeA(m_path.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0,
                                   nullptr);
    }
    ~HeldPipe() {
        if (Valid())
            CloseHandle(m_hPipe);
    }
    HeldPipe(const HeldPipe&) = delete;
    HeldPipe& operator=(const HeldPipe&) = delete;

    bool Valid() const { return m_hPipe != INVALID_HANDLE_VALUE; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    HANDLE m_hPipe = INVALID_HANDLE_VALUE;
};

// Reads and drops what arrives until the server ends the connection; false when it never does.
bool DrainsToTheEnd(LoopbackClient& client) {
    for (;;) {
        uint8_t chunk[65536];
        const Bytes got = client.Receive(sizeof chunk);
        if (got.size() < sizeof chunk)
            return client.SeesEnd();
    }
}

struct HeldEnd {
    const char* name;
    bool bAskFirst;  // the close question is shown before the client opens anything
    void (*end)(HWND window, HWND question);
};

const HeldEnd HELD_ENDS[] = {
    {"Enter", false, [](HWND window, HWND) { PressKey(window, VK_RETURN); }},
    {"Escape", false, [](HWND window, HWND) { PressKey(window, VK_ESCAPE); }},
    {"YesToTheQuestion", true, [](HWND, HWND question) { PostMessageW(question, WM_COMMAND, IDYES, 0); }},
};

class HeldServerThread : public RunningQuorvane, public ::testing::WithParamInterface<HeldEnd> {
protected:
    // The close question, when the case asks first; the answer stands on what was known then.
    HWND AskFirst() {
        if (!GetParam().bAskFirst)
            return nullptr;
        PostMessageW(m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return WaitForOwnedDialog(L"Quorvane");
    }

    // The user's action, then the end of the process with status 0 and no window left.
    void EndAndExpectGone(HWND question, LoopbackClient& client, bool bDrainReply) {
        const ULONGLONG start = GetTickCount64();
        GetParam().end(m_hWnd, question);
        DWORD exitCode = 1;
        ASSERT_TRUE(WaitUntil([&] { return !m_app.IsRunning(); }, ENDED_WITHIN_MS))
            << "still running " << ENDED_WITHIN_MS << " ms after the user ended the dialog";
        const ULONGLONG elapsed = GetTickCount64() - start;
        ASSERT_TRUE(m_app.WaitForExit(exitCode));
        EXPECT_EQ(exitCode, 0u) << "ended " << elapsed << " ms after the user's action";
        EXPECT_FALSE(IsWindow(m_hWnd));
        EXPECT_TRUE(bDrainReply ? DrainsToTheEnd(client) : client.WaitForEndOfStream());
    }
};

TEST_P(HeldServerThread, InADeviceCallThatDoesNotReturn) {
    const HWND question = AskFirst();
    ASSERT_EQ(question != nullptr, GetParam().bAskFirst);
    HeldPipe pipe;
    ASSERT_TRUE(pipe.Valid());
    LoopbackClient client;
    ASSERT_TRUE(client.Connect());
    int32_t handle = -1;
    ASSERT_TRUE(RequestOpen(client, pipe.Path(), handle));
    ASSERT_GE(handle, 0) << "the pipe did not open";
    ASSERT_TRUE(client.Send(ReadRequest(handle, 16)));
    ASSERT_TRUE(client.StaysSilentFor(300)) << "the read did not wait for the pipe";

    EndAndExpectGone(question, client, false);
}

TEST_P(HeldServerThread, SendingALargeReply) {
    const HWND question = AskFirst();
    ASSERT_EQ(question != nullptr, GetParam().bAskFirst);
    LoopbackClient client;
    ASSERT_TRUE(client.Connect());
    // The reply is as long as the count asks, read or not: far more than the connection buffers,
    // so the send waits for a client that reads only its head.
    ASSERT_TRUE(client.Send(ReadRequest(-1, 256u << 20)));
    ASSERT_EQ(client.Receive(DISK_MESSAGE_HEADER_SIZE).size(), DISK_MESSAGE_HEADER_SIZE);

    EndAndExpectGone(question, client, true);
}

INSTANTIATE_TEST_SUITE_P(Ways, HeldServerThread, ::testing::ValuesIn(HELD_ENDS), CaseName());

}  // namespace
