// The application object and its entry point, string resources, the system menu and the shell
// manager.

#include "child_process.h"
#include "winlib.h"
#include "winlib_test_ids.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// A CWinApp is the current application only for its lifetime, so the test expects none to exist
// before the object and none after it.
TEST(Application, IsTheCurrentOneWhileItExists) {
    EXPECT_EQ(AfxGetApp(), nullptr);
    {
        CWinApp app;
        EXPECT_EQ(AfxGetApp(), &app);
        EXPECT_EQ(app.m_hInstance, ::GetModuleHandleW(nullptr));
        EXPECT_EQ(app.m_pMainWnd, nullptr);
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
}

TEST(Application, IsNamedAfterTheExecutableUnlessGivenAName) {
    CWinApp unnamed;
    // Without a name, the name of the test executable is used.
    EXPECT_EQ(unnamed.m_strAppName, L"winlib_tests");
    CWinApp named(L"Named");
    EXPECT_EQ(named.m_strAppName, L"Named");
}

TEST(Application, RegistryKeyIsRecordedNotCreated) {
    const wchar_t key[] = L"Winlib test key \u00D3\u00A6";
    CWinApp app;
    app.m_dwRestartManagerSupportFlags = AFX_RESTART_MANAGER_SUPPORT_RESTART;
    EXPECT_TRUE(app.InitInstance());
    app.SetRegistryKey(key);

    EXPECT_EQ(app.m_strRegistryKey, key);
    HKEY opened = nullptr;
    const std::wstring path = std::wstring(L"Software\\") + key;
    // Opening HKEY_CURRENT_USER\Software\<key> must fail: SetRegistryKey stores the name and
    // creates no key.
    EXPECT_NE(::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &opened), ERROR_SUCCESS);
    EXPECT_EQ(app.ExitInstance(), 0);
}

TEST(Application, EntryPointRunsTheApplicationAndExitsWithExitInstance) {
    // A separate executable is needed because the entry point runs the application for the whole
    // process; 42 is what its ExitInstance returns when all its checks held.
    const ChildProcess app(L"winlib_entry_app.exe");
    ASSERT_TRUE(app.Started()) << app.StartError();
    DWORD exitCode = 0;
    // The limit is generous, so a slow machine only makes the test slower.
    ASSERT_TRUE(app.WaitForExit(60000, exitCode)) << "winlib_entry_app.exe is still running";
    EXPECT_EQ(exitCode, 42u);
}

struct StringCase {
    const char* name;
    UINT id;
    const wchar_t* text;
    BOOL loaded;
    bool moduleFound;  // AfxFindStringResourceHandle finds the string's block
};

// EmptyText counts as a failed load although its block exists; NoBlock is the only case where no
// module is found for the string.
const StringCase kStringCases[] = {
    {"Listed", IDS_PROBE_TEXT, L"About the probe(&A)...", TRUE, true},
    {"EmptyText", IDS_PROBE_EMPTY, L"", FALSE, true},
    {"NotListedInAnExistingBlock", IDS_PROBE_UNLISTED, L"", FALSE, true},
    {"NoBlock", IDS_PROBE_NO_BLOCK, L"", FALSE, false},
};

class StringLoad : public testing::TestWithParam<StringCase> {};

TEST_P(StringLoad, GivesTheTextOrNothing) {
    const StringCase& c = GetParam();
    EXPECT_EQ(AfxFindStringResourceHandle(c.id) != nullptr, c.moduleFound);

    CString text;
    // Loading a listed string first means a failed load below must clear this text, not merely
    // leave it in place.
    ASSERT_TRUE(text.LoadString(IDS_PROBE_TEXT));
    EXPECT_EQ(text.LoadString(c.id), c.loaded);
    EXPECT_STREQ(static_cast<LPCWSTR>(text), c.text) << "a failed load leaves no earlier text behind";
    EXPECT_EQ(text.IsEmpty(), !c.loaded);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         StringLoad,
                         testing::ValuesIn(kStringCases),
                         [](const testing::TestParamInfo<StringCase>& p) { return p.param.name; });

class CPlainWindow : public CWnd {};

TEST(SystemMenu, AppendedEntriesEndTheWindowsMenu) {
    // A null menu handle gives no CMenu at all.
    EXPECT_FALSE(CMenu::FromHandle(nullptr).has_value());

    HWND hWnd = ::CreateWindowExW(0, L"Static", L"Menu test", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 100, 100,
                                  nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(hWnd, nullptr);
    {
        CPlainWindow window;
        ASSERT_TRUE(window.SubclassWindow(hWnd));
        // FALSE asks for the window's own copy of the system menu, so the appended entries change
        // only this window's menu.
        std::optional<CMenu> menu = window.GetSystemMenu(FALSE);
        ASSERT_TRUE(menu.has_value());
        const int before = ::GetMenuItemCount(menu->m_hMenu);

        EXPECT_TRUE(menu->AppendMenu(MF_SEPARATOR));
        EXPECT_TRUE(menu->AppendMenu(MF_STRING, 0x0010, L"About"));

        // The separator takes index before and the new item index before + 1, ending the menu.
        ASSERT_EQ(::GetMenuItemCount(menu->m_hMenu), before + 2);
        EXPECT_EQ(::GetMenuItemID(menu->m_hMenu, before + 1), 0x0010u);
        wchar_t text[32] = {};
        ::GetMenuStringW(menu->m_hMenu, 0x0010, text, 32, MF_BYCOMMAND);
        EXPECT_STREQ(text, L"About");
    }
    ::DestroyWindow(hWnd);
}

TEST(ShellManager, AtMostOneExistsAtATime) {
    {
        CShellManager first;
        // A second shell manager throws while the first exists; once the first is destroyed, a new
        // one can be made.
        EXPECT_THROW(CShellManager second, std::logic_error);
    }
    EXPECT_NO_THROW(CShellManager again);
}

}  // namespace
