// Modal dialogs from the test templates: how they end, data exchange binding a control object,
// the owner of a dialog without parent, the application's main window, and where a dialog is
// placed once initialised.

#include "window_support.h"
#include "winlib.h"
#include "winlib_test_ids.h"

#include <gtest/gtest.h>

#include <array>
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

// Where a dialog stands once its modal loop runs, and what it was placed against.
struct Placement {
    RECT work;       // the work area of the owner's monitor, or of the dialog's when it has no owner
    RECT owner;      // the owner's window; empty without owner
    RECT afterInit;  // the dialog at the end of its OnInitDialog
    RECT shown;      // the dialog once its modal loop runs
};

std::array<LONG, 4> Edges(const RECT& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// Centred within a pixel: an odd difference of sizes has no exact centre.
void ExpectCentredOver(const RECT& window, const RECT& area) {
    EXPECT_NEAR(window.left + window.right, area.left + area.right, 1) << "horizontally";
    EXPECT_NEAR(window.top + window.bottom, area.top + area.bottom, 1) << "vertically";
}

void CentredOnWorkArea(const Placement& p) {
    ExpectCentredOver(p.shown, p.work);
}

void CentredOverOwner(const Placement& p) {
    ExpectCentredOver(p.shown, p.owner);
}

void AgainstBottomRightOfWorkArea(const Placement& p) {
    EXPECT_EQ(p.shown.right, p.work.right);
    EXPECT_EQ(p.shown.bottom, p.work.bottom);
}

void AgainstTopLeftOfWorkArea(const Placement& p) {
    EXPECT_EQ(p.shown.left, p.work.left);
    EXPECT_EQ(p.shown.top, p.work.top);
}

void LeftWhereInitialisationPutIt(const Placement& p) {
    EXPECT_EQ(Edges(p.shown), Edges(p.afterInit));
}

void MoveTo(HWND window, POINT corner) {
    ::SetWindowPos(window, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MoveOffCentre(HWND window) {
    const RECT work = WorkAreaOf(window);
    MoveTo(window, {work.left + 17, work.top + 23});
}

// Places the owner, from its work area and its own rectangle, off the centre of the work area.
using OwnerPlace = POINT (*)(const RECT& work, const RECT& owner);

POINT NearTopLeft(const RECT& work, const RECT&) {
    return {work.left + 40, work.top + 30};
}

// Half past the edges: a dialog centred over it would be half off the work area.
POINT HalfPastBottomRight(const RECT& work, const RECT& owner) {
    return {work.right - (owner.right - owner.left) / 2, work.bottom - (owner.bottom - owner.top) / 2};
}

POINT HalfPastTopLeft(const RECT& work, const RECT& owner) {
    return {work.left - (owner.right - owner.left) / 2, work.top - (owner.bottom - owner.top) / 2};
}

struct PlacementCase {
    const char* name;
    UINT nTemplate;
    UINT nOwnerTemplate;        // 0: no owner
    OwnerPlace ownerPlace;      // where the owner's OnInitDialog moves it
    void (*init)(HWND dialog);  // what the dialog's OnInitDialog does besides, or nullptr
    void (*check)(const Placement& placement);
};

// A failure names its case rather than the bytes of its parameter.
void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

const PlacementCase kPlacementCases[] = {
    {"Unowned", IDD_PROBE_SMALL, 0, nullptr, nullptr, CentredOnWorkArea},
    {"UnownedShownAfterInitialisation", IDD_PROBE, 0, nullptr, nullptr, CentredOnWorkArea},
    {"Owned", IDD_PROBE_SMALL, IDD_PROBE, NearTopLeft, nullptr, CentredOverOwner},
    {"OwnerHalfPastBottomRight", IDD_PROBE_SMALL, IDD_PROBE, HalfPastBottomRight, nullptr,
     AgainstBottomRightOfWorkArea},
    {"OwnerHalfPastTopLeft", IDD_PROBE_SMALL, IDD_PROBE, HalfPastTopLeft, nullptr, AgainstTopLeftOfWorkArea},
    // The owner's modal loop has not gone idle yet, so the owner is still hidden.
    {"OwnerHidden", IDD_PROBE_SMALL, IDD_PROBE_HIDDEN, NearTopLeft, nullptr, CentredOnWorkArea},
    {"MovedByInitialisation", IDD_PROBE_SMALL, 0, nullptr, MoveOffCentre, LeftWhereInitialisationPutIt},
    {"ShownByInitialisation", IDD_PROBE_SMALL, 0, nullptr, [](HWND dialog) { ::ShowWindow(dialog, SW_SHOWNA); },
     LeftWhereInitialisationPutIt},
    {"ChildWindow", IDD_PROBE_CHILD, IDD_PROBE, NearTopLeft, nullptr, LeftWhereInitialisationPutIt},
};

class DialogPlacement : public DialogTest, public testing::WithParamInterface<PlacementCase> {
protected:
    // Runs the case's dialog, from inside its owner's modal loop when it has one, and measures it.
    Placement Run() {
        const PlacementCase& c = GetParam();
        Placement placement{};
        if (c.nOwnerTemplate == 0) {
            RunDialog(nullptr, placement);
            return placement;
        }
        CProbeDialog owner(c.nOwnerTemplate);
        owner.m_onInit = [&](CProbeDialog& o) {
            MoveTo(o.m_hWnd, c.ownerPlace(WorkAreaOf(o.m_hWnd), WindowRectOf(o.m_hWnd)));
            o.Post(WM_APP_RUN);
        };
        owner.m_onPosted = [&](CProbeDialog& o) {
            placement.owner = WindowRectOf(o.m_hWnd);
            RunDialog(&o, placement);
            o.Post(WM_COMMAND, IDOK);
        };
        EXPECT_EQ(owner.DoModal(), IDOK);
        return placement;
    }

private:
    void RunDialog(CWnd* owner, Placement& placement) {
        const PlacementCase& c = GetParam();
        CProbeDialog dialog(c.nTemplate, owner);
        dialog.m_onInit = [&](CProbeDialog& d) {
            if (c.init != nullptr)
                c.init(d.m_hWnd);
            placement.afterInit = WindowRectOf(d.m_hWnd);
            d.Post(WM_APP_RUN);
        };
        dialog.m_onPosted = [&](CProbeDialog& d) {
            placement.shown = WindowRectOf(d.m_hWnd);
            placement.work = WorkAreaOf(owner != nullptr ? owner->m_hWnd : d.m_hWnd);
            d.Post(WM_COMMAND, IDOK);
        };
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }
};

TEST_P(DialogPlacement, IsWhereTheCaseExpects) {
    const Placement placement = Run();
    SCOPED_TRACE(testing::Message() << "work area " << testing::PrintToString(Edges(placement.work)) << ", owner "
                                    << testing::PrintToString(Edges(placement.owner)) << ", dialog "
                                    << testing::PrintToString(Edges(placement.shown)));
    GetParam().check(placement);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         DialogPlacement,
                         testing::ValuesIn(kPlacementCases),
                         [](const testing::TestParamInfo<PlacementCase>& p) { return p.param.name; });

}  // namespace
