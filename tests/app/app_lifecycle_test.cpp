// How the utility ends: the user closing the window (asked, or refused once a client has asked to
// open a device), Enter and Escape, and the server ending the process for its client.

#include "running_quorvane.h"

#include "disk_message.h"

#include <algorithm>

namespace {

constexpr wchar_t QUESTION[] = L"If you quit Quorvane, you can not scan the local disk. Are you sure to exit?";
constexpr wchar_t NOTICE[] = L"Please close the data recovery, the quorvane will automatically exit.";

// A path in the code page of the utility's narrow file functions.
std::string NarrowPath(const std::wstring& path) {
    char narrow[MAX_PATH * 2];
    const int length = WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, narrow, sizeof narrow, nullptr, nullptr);
    return length > 0 ? std::string(narrow, length - 1) : std::string();
}

std::string ExistingFile() {
    return NarrowPath(ProgramFolder() + L"\\Quorvane.exe");
}

std::string MissingFile() {
    return NarrowPath(ProgramFolder() + L"\\no-such-device.bin");
}

std::vector<int> SortedButtonIds(HWND box) {
    std::vector<int> ids = ButtonIds(box);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The ways a user closes the window: the title bar's close button and Close in the system menu
// arrive as SC_CLOSE, Alt+F4 as a system key, and a close request as WM_CLOSE.
struct CloseWay {
    const char* name;
    void (*close)(HWND window);
};

const CloseWay CLOSE_WAYS[] = {
    {"CloseButton", [](HWND window) { PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    {"AltF4", [](HWND window) { PressKey(window, VK_F4, true); }},
    {"CloseRequest", [](HWND window) { PostMessageW(window, WM_CLOSE, 0, 0); }},
};

class ClosingTheWindow : public RunningQuorvane, public ::testing::WithParamInterface<CloseWay> {
protected:
    HWND CloseAndWaitForQuestion() {
        GetParam().close(m_hWnd);
        return WaitForOwnedDialog(L"Quorvane");
    }
};

TEST_P(ClosingTheWindow, AsksFirstNoKeepsTheUtilityAndItsServerYesEndsIt) {
    HWND question = CloseAndWaitForQuestion();
    ASSERT_NE(question, nullptr) << "no question";
    EXPECT_EQ(MessageBoxText(question), QUESTION);
    EXPECT_EQ(SortedButtonIds(question), (std::vector<int>{IDYES, IDNO}));
    EXPECT_EQ(GetWindowLongW(GetDlgItem(question, IDYES), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_FALSE(ShowsAnIcon(question));
    EXPECT_FALSE(IsWindowEnabled(m_hWnd));

    PostMessageW(question, WM_COMMAND, IDNO, 0);
    EXPECT_TRUE(WaitForWindowGone(question));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(m_hWnd) != FALSE; }, END_WAIT_MS));
    LoopbackClient client;
    ASSERT_TRUE(client.Connect()) << "the server no longer listens";
    EXPECT_TRUE(EchoRoundTrip(client, 1));
    client.Disconnect();  // a client that opened nothing: the utility goes on
    EXPECT_TRUE(IsWindowVisible(m_hWnd));

    question = CloseAndWaitForQuestion();
    ASSERT_NE(question, nullptr) << "no question the second time";
    PostMessageW(question, WM_COMMAND, IDYES, 0);
    ExpectEndedWithStatusZero();
}

INSTANTIATE_TEST_SUITE_P(Ways, ClosingTheWindow, ::testing::ValuesIn(CLOSE_WAYS), CaseName());

using ClosingWhileAClientOpens = RunningQuorvane;

// The answer stands on what was known when the question was asked: an open request that arrives
// while the question is shown does not turn a Yes into a refusal.
TEST_F(ClosingWhileAClientOpens, YesStillEndsTheDialog) {
    LoopbackClient client;
    ASSERT_TRUE(client.Connect());
    PostMessageW(m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    HWND question = WaitForOwnedDialog(L"Quorvane");
    ASSERT_NE(question, nullptr);
    ASSERT_EQ(MessageBoxText(question), QUESTION);

    int32_t handle = -1;
    ASSERT_TRUE(RequestOpen(client, ExistingFile(), handle));
    PostMessageW(question, WM_COMMAND, IDYES, 0);
    EXPECT_TRUE(client.WaitForEndOfStream());
    ExpectEndedWithStatusZero();
}

// Once a client has asked to open a device, whether the open succeeded or not, closing the window
// is refused with a notice; Enter and Escape still end the dialog.
struct OpenThenKey {
    const char* name;
    bool bExistingFile;
    WORD key;
};

const OpenThenKey OPEN_THEN_KEY[] = {
    {"OpenedThenEnter", true, VK_RETURN},
    {"OpenedThenEscape", true, VK_ESCAPE},
    {"OpenFailedThenEnter", false, VK_RETURN},
    {"OpenFailedThenEscape", false, VK_ESCAPE},
};

class ClosingAfterAnOpenRequest : public RunningQuorvane, public ::testing::WithParamInterface<OpenThenKey> {};

TEST_P(ClosingAfterAnOpenRequest, ShowsNoticeAndStaysUntilEnterOrEscape) {
    LoopbackClient client;
    ASSERT_TRUE(client.Connect());
    int32_t handle = 0;
    ASSERT_TRUE(RequestOpen(client, GetParam().bExistingFile ? ExistingFile() : MissingFile(), handle));
    if (GetParam().bExistingFile)
        EXPECT_GE(handle, 0);
    else
        EXPECT_EQ(handle, -1);

    PostMessageW(m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    HWND notice = WaitForOwnedDialog(L"Quorvane");
    ASSERT_NE(notice, nullptr) << "no notice";
    EXPECT_EQ(MessageBoxText(notice), NOTICE);
    EXPECT_EQ(ButtonIds(notice), std::vector<int>{IDOK});
    EXPECT_FALSE(ShowsAnIcon(notice));
    PostMessageW(notice, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitForWindowGone(notice));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(m_hWnd) != FALSE; }, END_WAIT_MS));
    EXPECT_TRUE(IsWindowVisible(m_hWnd));
    EXPECT_TRUE(EchoRoundTrip(client, 2)) << "the client is still served";

    PressKey(m_hWnd, GetParam().key);
    EXPECT_TRUE(client.WaitForEndOfStream());
    ExpectEndedWithStatusZero();
}

INSTANTIATE_TEST_SUITE_P(Cases, ClosingAfterAnOpenRequest, ::testing::ValuesIn(OPEN_THEN_KEY), CaseName());

// The server ends the process with status 0 for its client: after an open request when the
// connection ends, and on a quit request, also while the About box is shown.
struct ServerEnd {
    const char* name;
    bool bAboutBoxShown;
    bool (*act)(LoopbackClient& client);
};

bool EndConnection(LoopbackClient& client) {
    const Bytes request = MakeRecord(DISK_OP_END_CONNECTION, DISK_MESSAGE_HEADER_SIZE, 0x0015);
    return client.Send(request) && client.Receive(request.size()).size() == request.size() &&
           client.WaitForEndOfStream();
}

const ServerEnd SERVER_ENDS[] = {
    {"OpenThenDisconnect", false,
     [](LoopbackClient& client) {
         int32_t handle = -1;
         const bool replied = RequestOpen(client, ExistingFile(), handle);
         client.Disconnect();
         return replied && handle >= 0;
     }},
    {"FailedOpenThenDisconnect", false,
     [](LoopbackClient& client) {
         int32_t handle = 0;
         const bool replied = RequestOpen(client, MissingFile(), handle);
         client.Disconnect();
         return replied && handle == -1;
     }},
    {"OpenThenEndConnection", false,
     [](LoopbackClient& client) {
         int32_t handle = -1;
         return RequestOpen(client, ExistingFile(), handle) && EndConnection(client);
     }},
    {"Quit", false, [](LoopbackClient& client) { return RequestQuit(client) && client.WaitForEndOfStream(); }},
    {"QuitWhileAboutBoxIsShown", true,
     [](LoopbackClient& client) { return RequestQuit(client) && client.WaitForEndOfStream(); }},
};

class ServerEndingTheProcess : public RunningQuorvane, public ::testing::WithParamInterface<ServerEnd> {};

TEST_P(ServerEndingTheProcess, EndsWithStatusZeroAndNoWindowLeft) {
    HWND about = nullptr;
    if (GetParam().bAboutBoxShown) {
        PostMessageW(m_hWnd, WM_SYSCOMMAND, 0x0010, 0);
        about = WaitForOwnedDialog(L"关于 Quorvane");
        ASSERT_NE(about, nullptr);
    }
    LoopbackClient client;
    ASSERT_TRUE(client.Connect());
    EXPECT_TRUE(GetParam().act(client));
    ExpectEndedWithStatusZero();
    EXPECT_FALSE(about != nullptr && IsWindow(about));
}

INSTANTIATE_TEST_SUITE_P(Cases, ServerEndingTheProcess, ::testing::ValuesIn(SERVER_ENDS), CaseName());

// The user ends the dialog while the server thread waits for a client's next request, or in the
// middle of receiving one: the client sees its connection end and the process ends cleanly.
struct UserEnd {
    const char* name;
    bool bPartialRequest;
    void (*end)(HWND window, DWORD processId);
};

void ConfirmClose(HWND window, DWORD processId) {
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    if (HWND question = WaitForDialog(processId, L"Quorvane", window))
        PostMessageW(question, WM_COMMAND, IDYES, 0);
}

class UserEndingTheDialog : public RunningQuorvane, public ::testing::WithParamInterface<UserEnd> {};

TEST_P(UserEndingTheDialog, ClosesTheClientsConnectionAndEndsCleanly) {
    LoopbackClient client;
    ASSERT_TRUE(client.Connect());
    ASSERT_TRUE(EchoRoundTrip(client, 1));
    if (GetParam().bPartialRequest) {
        const Bytes request = MakeRecord(DISK_OP_ECHO, DISK_MESSAGE_HEADER_SIZE + 64, 2);
        ASSERT_TRUE(client.Send(request.data(), 20));
    }

    GetParam().end(m_hWnd, m_app.Id());
    EXPECT_TRUE(client.WaitForEndOfStream());
    ExpectEndedWithStatusZero();
}

const UserEnd USER_ENDS[] = {
    {"Enter", false, [](HWND window, DWORD) { PressKey(window, VK_RETURN); }},
    {"EscapeDuringARequest", true, [](HWND window, DWORD) { PressKey(window, VK_ESCAPE); }},
    {"ConfirmedClose", false, ConfirmClose},
};

INSTANTIATE_TEST_SUITE_P(Cases, UserEndingTheDialog, ::testing::ValuesIn(USER_ENDS), CaseName());

using EndingRightAfterStart = RunningQuorvane;

TEST_F(EndingRightAfterStart, EscapeEndsTheDialogCleanly) {
    PressKey(m_hWnd, VK_ESCAPE);
    ExpectEndedWithStatusZero();
}

// The utility must end by itself while every port is still held. Once they are released, no port
// accepts: a utility that stayed to try again would take one.
TEST(QuorvaneWithAllPortsHeld, EndsWithStatusZeroRightAfterStart) {
    WinsockSession winsock;
    std::vector<LoopbackSocket> holders;
    for (uint16_t port = 10100; port <= 10104; ++port) {
        holders.push_back(HoldPort(port));
        ASSERT_TRUE(holders.back().Valid()) << "port " << port << " is in use by another program";
    }
    QuorvaneProcess app;
    ASSERT_TRUE(app.Started()) << app.StartError();
    DWORD exitCode = 1;
    EXPECT_TRUE(app.WaitForExit(exitCode)) << "Quorvane is still running while every port is held";
    EXPECT_EQ(exitCode, 0u);
    holders.clear();
    EXPECT_FALSE(LoopbackClient().Connect(1000)) << "Quorvane took a port once it came free";
}

}  // namespace
