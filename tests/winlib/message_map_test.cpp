// Message maps on real windows: which handler a message reaches, default processing, commands that
// go on to the application, and how an object binds to a window and lets go of it.

#include "winlib.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Everything the handlers and the windows' own procedure saw, in order.
std::vector<std::string> g_log;

// Builds one log line from who saw the message and its parameters; WM_COMMAND is named, and any
// other message is given as its offset from WM_APP, so "own", WM_APP+3, 7, 8 gives "own WM_APP+3 7
// 8".
std::string Describe(const char* who, UINT message, WPARAM wParam, LPARAM lParam) {
    std::string name = message == WM_COMMAND ? "WM_COMMAND" : "WM_APP+" + std::to_string(message - WM_APP);
    return std::string(who) + " " + name + " " + std::to_string(wParam) + " " + std::to_string(lParam);
}

// The windows' own procedure: their default processing. Its result tells it was reached.
constexpr LRESULT kOwnCommandResult = 2000;
// Answers each message from WM_APP to WM_APP+15 with 1000 plus its offset, so a test can tell
// which message reached default processing: WM_APP+4 gives 1004.
LRESULT CALLBACK RecorderProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        g_log.push_back(Describe("own", message, wParam, lParam));
        return kOwnCommandResult;
    }
    if (message >= WM_APP && message < WM_APP + 16) {
        g_log.push_back(Describe("own", message, wParam, lParam));
        return 1000 + static_cast<LRESULT>(message - WM_APP);
    }
    // Logged so a test can see that the own procedure, and not the object, gets the window's last
    // message.
    if (message == WM_NCDESTROY)
        g_log.push_back("own WM_NCDESTROY");
    return ::DefWindowProcW(hWnd, message, wParam, lParam);
}

LPCWSTR RecorderClass() {
    // The function-local static registers the class only on the first call; later calls reuse the
    // same atom.
    static const ATOM atom = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &RecorderProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"WinlibRecorder";
        return ::RegisterClassW(&wc);
    }();
    return MAKEINTATOM(atom);
}

// The base probe and the application both bind this command, so the window's base entry must be
// found before the application is tried.
constexpr UINT kCommand = 0x101;

class CBaseProbe : public CWnd {
public:
    static const MessageMap* GetThisMessageMap() {
        static constexpr MessageMapEntry entries[] = {
            MapMessage<WM_APP + 1, &CBaseProbe::OnFirst>(),
            MapMessage<WM_APP + 2, &CBaseProbe::OnSecond>(),
            MapCommand<kCommand, &CBaseProbe::OnCommand>(),
        };
        // Chaining to CWnd's map lets lookup go on past this table to the class layer's own
        // entries.
        static constexpr MessageMap map{&CWnd::GetThisMessageMap, entries};
        return &map;
    }

protected:
    const MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }

private:
    void OnFirst() { g_log.push_back("base first"); }
    void OnSecond(UINT nID, LPARAM lParam) { g_log.push_back(Describe("base", WM_APP + 2, nID, lParam)); }
    void OnCommand() { g_log.push_back("base command"); }
};

// Rebinds WM_APP+1 so the derived entry hides the base one, while WM_APP+2 and kCommand still fall
// through to the base map.
class CDerivedProbe : public CBaseProbe {
public:
    static const MessageMap* GetThisMessageMap() {
        static constexpr MessageMapEntry entries[] = {
            MapMessage<WM_APP + 1, &CDerivedProbe::OnFirst>(),
            MapMessage<WM_APP + 4, &CDerivedProbe::OnNestedThenDefault>(),
        };
        static constexpr MessageMap map{&CBaseProbe::GetThisMessageMap, entries};
        return &map;
    }

protected:
    const MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }

private:
    void OnFirst() { g_log.push_back("derived first"); }
    // Another message reaches the window while this one is handled; Default must still process
    // this one, with its own parameters. The handle-typed result carries Default's result back.
    HCURSOR OnNestedThenDefault() {
        g_log.push_back("derived nested");
        // No map binds WM_APP+3, so it goes straight to the own procedure; afterwards Default must
        // still pass on WM_APP+4 with 40 and 41, not the nested message's 30 and 31.
        SendMessage(WM_APP + 3, 30, 31);
        // Default returns the own procedure's 1004; the handle-typed handler form turns it back
        // into the same LRESULT, so SendMessage sees 1004.
        return reinterpret_cast<HCURSOR>(Default());
    }
};

// Binds ID_HELP, which no window map has, so a window that does not handle it passes it on to this
// object.
class CProbeApp : public CWinApp {
public:
    static const MessageMap* GetThisMessageMap() {
        static constexpr MessageMapEntry entries[] = {
            MapCommand<ID_HELP, &CProbeApp::OnHelpCommand>(),
            MapCommand<kCommand, &CProbeApp::OnCommand>(),
        };
        static constexpr MessageMap map{&CWinApp::GetThisMessageMap, entries};
        return &map;
    }

protected:
    const MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }

private:
    void OnHelpCommand() { g_log.push_back("app help"); }
    void OnCommand() { g_log.push_back("app command"); }
};

// A message-only window with the recorder as its own procedure, bound to a CDerivedProbe.
class MessageMapTest : public testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        // HWND_MESSAGE makes a message-only window, which is never shown; clearing the log first
        // means each test sees only its own messages.
        m_hWnd = ::CreateWindowExW(0, RecorderClass(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   ::GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(m_hWnd, nullptr);
    }
    void TearDown() override {
        // A test may already have destroyed the window.
        if (::IsWindow(m_hWnd))
            ::DestroyWindow(m_hWnd);
    }

    // The application object that UnboundCommandGoesToTheApplication expects ID_HELP to reach.
    CProbeApp m_app;
    HWND m_hWnd = nullptr;
};

struct RouteCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::vector<std::string> log;
    LRESULT result;
};

// Each case gives a message, the log it must produce and SendMessage's result. Notification code 1
// (an accelerator) still counts as a command, but EN_CHANGE as the high word does not, so that
// message skips the maps and the own procedure answers 2000.
const RouteCase kRouteCases[] = {
    {"DerivedEntryWins", WM_APP + 1, 0, 0, {"derived first"}, 0},
    {"BaseEntryNext", WM_APP + 2, 5, 6, {"base WM_APP+2 5 6"}, 0},
    {"DefaultProcessingLast", WM_APP + 3, 7, 8, {"own WM_APP+3 7 8"}, 1003},
    {"DefaultKeepsItsOwnMessageAcrossANestedOne",
     WM_APP + 4,
     40,
     41,
     {"derived nested", "own WM_APP+3 30 31", "own WM_APP+4 40 41"},
     1004},
    {"MenuCommandInBaseMap", WM_COMMAND, MAKEWPARAM(kCommand, 0), 0, {"base command"}, 0},
    {"AcceleratorCommandInBaseMap", WM_COMMAND, MAKEWPARAM(kCommand, 1), 0, {"base command"}, 0},
    {"UnboundCommandGoesToTheApplication", WM_COMMAND, MAKEWPARAM(ID_HELP, 0), 0, {"app help"}, 0},
    {"ControlNotificationIsNoCommand",
     WM_COMMAND,
     MAKEWPARAM(kCommand, EN_CHANGE),
     0,
     {"own WM_COMMAND " + std::to_string(MAKEWPARAM(kCommand, EN_CHANGE)) + " 0"},
     kOwnCommandResult},
};

class MessageRoute : public MessageMapTest, public testing::WithParamInterface<RouteCase> {};

TEST_P(MessageRoute, ReachesTheExpectedHandler) {
    const RouteCase& c = GetParam();
    CDerivedProbe probe;
    // Binding puts the object's maps in front of the recorder procedure; messages no map binds
    // still reach RecorderProc.
    ASSERT_TRUE(probe.SubclassWindow(m_hWnd));

    LRESULT result = ::SendMessageW(m_hWnd, c.message, c.wParam, c.lParam);

    EXPECT_EQ(g_log, c.log);
    EXPECT_EQ(result, c.result);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         MessageRoute,
                         testing::ValuesIn(kRouteCases),
                         [](const testing::TestParamInfo<RouteCase>& p) { return p.param.name; });

// With no message being handled, Default has nothing to pass on: it returns 0 and calls no
// procedure.
TEST_F(MessageMapTest, DefaultOutsideAHandlerDoesNothing) {
    CDerivedProbe probe;
    ASSERT_TRUE(probe.SubclassWindow(m_hWnd));
    EXPECT_EQ(probe.Default(), 0);
    EXPECT_TRUE(g_log.empty());
}

// Binding rules: a null window fails, an object that is already bound cannot bind again, and a
// second object cannot take a window that is already bound and is left unbound.
TEST_F(MessageMapTest, WindowBindsToOneObjectOnce) {
    CDerivedProbe first;
    CDerivedProbe second;
    EXPECT_FALSE(first.SubclassWindow(nullptr));
    ASSERT_TRUE(first.SubclassWindow(m_hWnd));
    EXPECT_FALSE(first.SubclassWindow(m_hWnd));
    EXPECT_FALSE(second.SubclassWindow(m_hWnd));
    EXPECT_EQ(second.m_hWnd, nullptr);

    ::SendMessageW(m_hWnd, WM_APP + 1, 0, 0);
    EXPECT_EQ(g_log, std::vector<std::string>{"derived first"});
}

// When the object goes first, the window gets its old procedure back, so WM_APP+1 then reaches
// RecorderProc and no longer reaches "derived first".
TEST_F(MessageMapTest, ObjectDestroyedFirstGivesTheWindowItsProcedureBack) {
    {
        CDerivedProbe probe;
        ASSERT_TRUE(probe.SubclassWindow(m_hWnd));
        EXPECT_NE(::GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&RecorderProc));
    }
    EXPECT_EQ(::GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&RecorderProc));
    ::SendMessageW(m_hWnd, WM_APP + 1, 2, 3);
    EXPECT_EQ(g_log, std::vector<std::string>{"own WM_APP+1 2 3"});

    CDerivedProbe next;
    // The object's destruction also freed the window, so a new object can bind to it.
    EXPECT_TRUE(next.SubclassWindow(m_hWnd)) << "the window is free for another object";
}

// Destroying the window clears the object's handle, and the own procedure still gets WM_NCDESTROY
// after the object has let go.
TEST_F(MessageMapTest, WindowDestroyedFirstReleasesTheObject) {
    CDerivedProbe probe;
    ASSERT_TRUE(probe.SubclassWindow(m_hWnd));

    ::DestroyWindow(m_hWnd);

    EXPECT_EQ(probe.m_hWnd, nullptr);
    EXPECT_EQ(g_log, std::vector<std::string>{"own WM_NCDESTROY"}) << "the own procedure gets the last message";
}

}  // namespace
