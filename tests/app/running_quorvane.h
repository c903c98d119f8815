#pragma once
// The fixture of the end-to-end tests: Quorvane.exe started for each test and its main window
// found; a test that leaves it running has it ended by force.

#include "client_requests.h"
#include "dialog_windows.h"
#include "quorvane_process.h"
#include "winsock_session.h"

#include <gtest/gtest.h>

#include <string>

// Names each case of a table of test cases after its `name`.
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& testCase) const {
        return testCase.param.name;
    }
};

constexpr int IDC_PICTURE = 1000;  // the animated picture of the main window

class RunningQuorvane : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_app.Started()) << "Quorvane.exe beside the test program did not start: " << m_app.StartError();
        m_hWnd = m_app.WaitForMainWindow();
        ASSERT_NE(m_hWnd, nullptr) << "no window captioned Quorvane showed up";
    }

    // A dialog that the main window owns, by its caption: a message box ("Quorvane") or the About box.
    HWND WaitForOwnedDialog(const wchar_t* caption) const { return WaitForDialog(m_app.Id(), caption, m_hWnd); }

    // The process ended by itself with status 0 and took its windows with it.
    void ExpectEndedWithStatusZero() const {
        DWORD exitCode = 1;
        ASSERT_TRUE(m_app.WaitForExit(exitCode)) << "Quorvane is still running";
        EXPECT_EQ(exitCode, 0u);
        EXPECT_FALSE(IsWindow(m_hWnd));
    }

    WinsockSession m_winsock;
    QuorvaneProcess m_app;
    HWND m_hWnd = nullptr;
};
