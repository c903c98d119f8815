// Modal dialogs from the test templates: how they end, data exchange binding a control object,
// the owner of a dialog without parent, and the application's main window.

#include "window_support.h"
#include "winlib.h"
#include "winlib_test_ids.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr UINT WM_APP_RUN = WM_APP + 1;  // runs the dialog's m_onPosted

// A static control that paints itself green and counts its paints.
class CPaintProbe : public CStatic {
public:
    int m_nPaints = 0;

    static const MessageMap* GetThisMessageMap() {
        static constexpr MessageMapEntry entries[] = {
            MapMessage<WM_PAINT, &CPaintProbe::OnPaint>(),
        };
        static constexpr MessageMap map{&CStatic::GetThisMessageMap, entries};
        return &map;
    }

protected:
    const MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }

private:
    void OnPaint() {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        CBrush green;
        green.CreateSolidBrush(kGreen);
        dc.FillRect(client, green);
        ++m_nPaints;
    }
};

class CProbeDialog : public CDialogEx {
public:
    using CDialogEx::CDialogEx;

    struct Exchange {
        BOOL bSaveAndValidate;
        HWND hControl;  // the control object's window after the exchange
    };

    std::function<void(CProbeDialog&)> m_onInit;    // at the end of OnInitDialog
    std::function<void(CProbeDialog&)> m_onPosted;  // when WM_APP_RUN arrives
    bool m_bSwallowClose = false;                   // WM_CLOSE without its default processing
    int m_nCloses = 0;
    std::vector<Exchange> m_exchanges;
    HWND m_hPictureAtDestroy = nullptr;
    CPaintProbe m_picture;

    BOOL OnInitDialog() override {
        BOOL result = CDialogEx::OnInitDialog();
        if (m_onInit)
            m_onInit(*this);
        return result;
    }

    void Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) { ::PostMessageW(m_hWnd, message, wParam, lParam); }

    static const MessageMap* GetThisMessageMap() {
        static constexpr MessageMapEntry entries[] = {
            MapMessage<WM_CLOSE, &CProbeDialog::OnClose>(),
            MapMessage<WM_DESTROY, &CProbeDialog::OnDestroy>(),
            MapMessage<WM_APP_RUN, &CProbeDialog::OnRun>(),
        };
        static constexpr MessageMap map{&CDialogEx::GetThisMessageMap, entries};
        return &map;
    }

protected:
    const MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }

    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, IDC_PROBE_PICTURE, m_picture);
        m_exchanges.push_back({pDX->m_bSaveAndValidate, m_picture.m_hWnd});
    }

private:
    void OnClose() {
        ++m_nCloses;
        if (!m_bSwallowClose)
            Default();
    }
    void OnDestroy() {
        m_hPictureAtDestroy = m_picture.m_hWnd;
        Default();
    }
    void OnRun() {
        if (m_onPosted)
            m_onPosted(*this);
    }
};

struct EndCase {
    const char* name;
    bool swallowClose;
    std::vector<MSG> posted;  // only message, wParam and lParam are used
    INT_PTR result;
    int closes;
    bool savedData;  // OnOK's data exchange ran
};

MSG Message(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    MSG msg{};
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    return msg;
}

const EndCase kEndCases[] = {
    {"OkCommand", false, {Message(WM_COMMAND, IDOK)}, IDOK, 0, true},
    {"CancelCommand", false, {Message(WM_COMMAND, IDCANCEL)}, IDCANCEL, 0, false},
    {"EnterKey", false, {Message(WM_KEYDOWN, VK_RETURN)}, IDOK, 0, true},
    {"EscapeKey", false, {Message(WM_KEYDOWN, VK_ESCAPE)}, IDCANCEL, 0, false},
    {"CloseBecomesCancel", false, {Message(WM_CLOSE)}, IDCANCEL, 1, false},
    {"SystemCloseBecomesCancel", false, {Message(WM_SYSCOMMAND, SC_CLOSE)}, IDCANCEL, 1, false},
    {"CloseHandledWithoutDefaultKeepsTheDialog", true, {Message(WM_CLOSE), Message(WM_COMMAND, IDOK)}, IDOK, 1, true},
};

class DialogTest : public testing::Test {
protected:
    CWinApp m_app;
};

class DialogEnd : public DialogTest, public testing::WithParamInterface<EndCase> {};

// The messages are posted during initialisation and handled by the dialog's own modal loop.
TEST_P(DialogEnd, EndsWithTheExpectedResult) {
    const EndCase& c = GetParam();
    CProbeDialog dialog(IDD_PROBE_HIDDEN);
    dialog.m_bSwallowClose = c.swallowClose;
    dialog.m_onInit = [&](CProbeDialog& d) {
        for (const MSG& msg : c.posted)
            d.Post(msg.message, msg.wParam, msg.lParam);
    };

    EXPECT_EQ(dialog.DoModal(), c.result);

    EXPECT_EQ(dialog.m_nCloses, c.closes);
    ASSERT_FALSE(dialog.m_exchanges.empty());
    EXPECT_EQ(dialog.m_exchanges.back().bSaveAndValidate, c.savedData ? TRUE : FALSE);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, DialogEnd, testing::ValuesIn(kEndCases), [](const testing::TestParamInfo<EndCase>& p) {
    return p.param.name;
});

TEST_F(DialogTest, DataExchangeBindsTheControlOnceAndItsPaintingReachesTheObject) {
    CProbeDialog dialog(IDD_PROBE);
    HWND control = nullptr;
    COLORREF shown = 0;
    int paintsBefore = -1;
    dialog.m_onInit = [&](CProbeDialog& d) {
        control = ::GetDlgItem(d.m_hWnd, IDC_PROBE_PICTURE);
        d.Post(WM_APP_RUN);
    };
    dialog.m_onPosted = [&](CProbeDialog& d) {
        paintsBefore = d.m_picture.m_nPaints;
        ::RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        shown = PixelAt(control, 5, 5);
        d.Post(WM_COMMAND, IDOK);
    };

    EXPECT_EQ(dialog.DoModal(), IDOK);

    ASSERT_NE(control, nullptr);
    ASSERT_EQ(dialog.m_exchanges.size(), 2u);
    EXPECT_EQ(dialog.m_exchanges[0].bSaveAndValidate, FALSE);
    EXPECT_EQ(dialog.m_exchanges[0].hControl, control);
    EXPECT_EQ(dialog.m_exchanges[1].bSaveAndValidate, TRUE);
    EXPECT_EQ(dialog.m_exchanges[1].hControl, control) << "the second exchange changed nothing";
    EXPECT_GT(dialog.m_picture.m_nPaints, paintsBefore);
    EXPECT_EQ(shown, kGreen);
    EXPECT_EQ(dialog.m_hPictureAtDestroy, control) << "the control is bound while the dialog is destroyed";
    EXPECT_EQ(dialog.m_picture.m_hWnd, nullptr) << "the control's destruction released the object";
}

TEST_F(DialogTest, NullParentMakesTheMainWindowTheOwner) {
    CProbeDialog mainDialog(IDD_PROBE_HIDDEN);
    m_app.m_pMainWnd = &mainDialog;
    HWND mainWindow = nullptr;
    HWND owner = nullptr;
    BOOL mainEnabled = TRUE;
    INT_PTR innerResult = 0;
    CWnd* mainDuringInner = nullptr;
    mainDialog.m_onInit = [](CProbeDialog& d) { d.Post(WM_APP_RUN); };
    mainDialog.m_onPosted = [&](CProbeDialog& d) {
        mainWindow = d.m_hWnd;
        CProbeDialog inner(IDD_PROBE_HIDDEN);
        inner.m_onInit = [&](CProbeDialog& i) {
            owner = ::GetWindow(i.m_hWnd, GW_OWNER);
            mainEnabled = ::IsWindowEnabled(d.m_hWnd);
            i.Post(WM_COMMAND, IDOK);
        };
        innerResult = inner.DoModal();
        mainDuringInner = m_app.m_pMainWnd;
        d.Post(WM_COMMAND, IDOK);
    };

    EXPECT_EQ(mainDialog.DoModal(), IDOK);

    EXPECT_EQ(innerResult, IDOK);
    ASSERT_NE(mainWindow, nullptr);
    EXPECT_EQ(owner, mainWindow);
    EXPECT_FALSE(mainEnabled) << "the owner is disabled while the inner dialog runs";
    EXPECT_EQ(mainDuringInner, &mainDialog);
    EXPECT_EQ(m_app.m_pMainWnd, nullptr) << "the ended main dialog is no longer the main window";
}

TEST_F(DialogTest, MissingTemplateFailsAndLeavesNoMainWindow) {
    CProbeDialog dialog(IDD_MISSING);
    m_app.m_pMainWnd = &dialog;

    EXPECT_EQ(dialog.DoModal(), -1);

    EXPECT_TRUE(dialog.m_exchanges.empty());
    EXPECT_EQ(m_app.m_pMainWnd, nullptr);
}

}  // namespace
