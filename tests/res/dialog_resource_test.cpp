// The two dialog templates as windres wrote them into Quorvane.exe: header, font and every control.
#include "dialog_template.h"
#include "resource_module.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// The predefined class ordinals that templates use for Button (0x0080) and Static (0x0082).
constexpr uint16_t BUTTON_CLASS = 0x0080;
constexpr uint16_t STATIC_CLASS = 0x0082;

constexpr uint32_t ABOUT_BOX_STYLE = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS;
constexpr uint32_t MAIN_DIALOG_STYLE =
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT | DS_FIXEDSYS;
// Pins the composed values, so editing either flag list also means changing these numbers.
static_assert(ABOUT_BOX_STYLE == 0x80C800C8, "hidden when created, modal frame, no minimise box");
static_assert(MAIN_DIALOG_STYLE == 0x90CA0048, "visible, minimise box, no sizing border or modal frame");

struct ExpectedControl {
    int32_t id;
    uint16_t classOrdinal;
    uint16_t imageOrdinal;  // the title as a resource number (an icon), or 0 for a text
    const wchar_t* text;
    int16_t x, y, cx, cy;
    uint32_t style;
};

struct ExpectedDialog {
    const char* name;
    WORD id;
    uint32_t style;
    int16_t cx, cy;
    const wchar_t* caption;
    std::vector<ExpectedControl> controls;
};

// gtest calls this to print a parameter, so failure messages show the dialog's name instead of a
// byte dump.
void PrintTo(const ExpectedDialog& dialog, std::ostream* os) {
    *os << dialog.name;
}

// Controls are listed in the order the template stores them, and the second test compares them by
// position.
const ExpectedDialog DIALOGS[] = {
    {"AboutBox", ABOUT_BOX_DIALOG, ABOUT_BOX_STYLE, 170, 62, L"关于 Quorvane",
     {
         {UNNUMBERED_CONTROL, STATIC_CLASS, MAIN_ICON, L"", 14, 14, 21, 20, WS_CHILD | WS_VISIBLE | SS_ICON},
         {UNNUMBERED_CONTROL, STATIC_CLASS, 0, L"Quorvane\uFF0C1.0 版", 42, 14, 114, 8,
          WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT | SS_NOPREFIX},
         {UNNUMBERED_CONTROL, STATIC_CLASS, 0, L"版权所有 (C) Quorvane 开发组", 42, 26, 114, 8,
          WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT},
         {IDOK, BUTTON_CLASS, 0, L"确定", 113, 41, 50, 14,
          WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON},
     }},
    {"MainDialog", MAIN_DIALOG, MAIN_DIALOG_STYLE, 131, 139, L"Quorvane",
     {
         {PICTURE_CONTROL, STATIC_CLASS, 0, L"", 21, 20, 89, 100, WS_CHILD | WS_VISIBLE | SS_BLACKFRAME},
     }},
};

// QuorvaneResources supplies QuorvaneExe(). Load reads the RT_DIALOG resource with the row's id in
// LANGUAGE_CHINESE_PRC and parses it; nullopt means missing or malformed.
class DialogResource : public QuorvaneResources, public ::testing::WithParamInterface<ExpectedDialog> {
protected:
    std::optional<DialogTemplate> Load() const {
        return ParseDialogTemplate(QuorvaneExe().Bytes(RT_DIALOG, GetParam().id, LANGUAGE_CHINESE_PRC));
    }
};

TEST_P(DialogResource, HeaderIsAnExtendedTemplateWithTheShellFont) {
    const ExpectedDialog& expected = GetParam();
    std::optional<DialogTemplate> dialog = Load();
    ASSERT_TRUE(dialog) << "dialog " << expected.id << " missing or malformed";

    // Version 1 with signature 0xFFFF marks the extended DLGTEMPLATEEX layout.
    EXPECT_EQ(dialog->version, 1);
    EXPECT_EQ(dialog->signature, 0xFFFF);
    EXPECT_EQ(dialog->helpId, 0u);
    EXPECT_EQ(dialog->exStyle, 0u);
    EXPECT_EQ(dialog->style, expected.style);
    EXPECT_EQ(dialog->x, 0);
    EXPECT_EQ(dialog->y, 0);
    EXPECT_EQ(dialog->cx, expected.cx);
    EXPECT_EQ(dialog->cy, expected.cy);
    // A non-ordinal empty text is the 0x0000 word meaning no menu and no custom class.
    EXPECT_FALSE(dialog->menu.isOrdinal);
    EXPECT_EQ(dialog->menu.text, L"");
    EXPECT_FALSE(dialog->windowClass.isOrdinal);
    EXPECT_EQ(dialog->windowClass.text, L"");
    EXPECT_EQ(dialog->title, expected.caption);
    // The font block is present because both styles include DS_SETFONT.
    EXPECT_EQ(dialog->pointSize, 9);
    EXPECT_EQ(dialog->weight, 0);
    EXPECT_EQ(dialog->italic, 0);
    EXPECT_EQ(dialog->charset, DEFAULT_CHARSET);
    EXPECT_EQ(dialog->typeface, L"MS Shell Dlg");
}

TEST_P(DialogResource, ControlsComeInOrderWithExactPlaceAndStyle) {
    const ExpectedDialog& expected = GetParam();
    std::optional<DialogTemplate> dialog = Load();
    ASSERT_TRUE(dialog);
    // The header count and the parsed list are both checked before the loop indexes items.
    ASSERT_EQ(dialog->itemCount, expected.controls.size());
    ASSERT_EQ(dialog->items.size(), expected.controls.size());

    for (size_t i = 0; i < expected.controls.size(); ++i) {
        // Numbers controls from 1 in failure output.
        SCOPED_TRACE("control " + std::to_string(i + 1));
        const ExpectedControl& want = expected.controls[i];
        const DialogItem& item = dialog->items[i];
        EXPECT_EQ(item.id, want.id);
        EXPECT_TRUE(item.windowClass.isOrdinal);
        EXPECT_EQ(item.windowClass.ordinal, want.classOrdinal);
        // A text title leaves ordinal at its default 0, so the next check holds for texts as well.
        EXPECT_EQ(item.title.isOrdinal, want.imageOrdinal != 0);
        EXPECT_EQ(item.title.ordinal, want.imageOrdinal);
        EXPECT_EQ(item.title.text, want.text);
        EXPECT_EQ(item.x, want.x);
        EXPECT_EQ(item.y, want.y);
        EXPECT_EQ(item.cx, want.cx);
        EXPECT_EQ(item.cy, want.cy);
        // Styles are bit sets, so a mismatch is printed in hex.
        EXPECT_EQ(item.style, want.style) << std::hex << "got 0x" << item.style << ", want 0x" << want.style;
        EXPECT_EQ(item.exStyle, 0u);
        EXPECT_EQ(item.helpId, 0u);
        EXPECT_EQ(item.extraCount, 0);
    }
}

// Names the two instances AboutBox and MainDialog.
INSTANTIATE_TEST_SUITE_P(Quorvane, DialogResource, ::testing::ValuesIn(DIALOGS),
                         [](const ::testing::TestParamInfo<ExpectedDialog>& dialog) { return dialog.param.name; });

}  // namespace
