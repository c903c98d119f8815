// The main dialog's decisions that need no window: the About command, the minimised icon's
// position and the answer to a close request.

#include "dialog_decisions.h"

#include <gtest/gtest.h>

namespace {

struct SystemCommand {
    UINT nID;
    bool bOpensAbout;
};

TEST(IsAboutCommand, OnlyTheAboutEntryWhateverTheLowBitsAndTheHighWord) {
    const SystemCommand commands[] = {
        {0x0010, true},    {0x0011, true},     {0x0018, true},       {0x001F, true},
        {0x10010, true},   {0xFFFF001F, true},  // the high word is not part of the command
        {0x0000, false},   {0x000F, false},    {0x0020, false},      {0x0030, false},
        {SC_CLOSE, false}, {SC_MOVE, false},   {SC_MINIMIZE, false}, {SC_KEYMENU, false},
    };
    for (const SystemCommand& command : commands)
        EXPECT_EQ(IsAboutCommand(command.nID), command.bOpensAbout) << "command 0x" << std::hex << command.nID;
}

struct IconCase {
    RECT client;
    int cxIcon;
    int cyIcon;
    POINT expected;
};

TEST(CenteredIconPosition, HalvesTruncateTowardZero) {
    const IconCase cases[] = {
        {{0, 0, 0, 0}, 32, 32, {-15, -15}},      // -31 / 2
        {{0, 0, 100, 100}, 32, 32, {34, 34}},    // 69 / 2
        {{0, 0, 101, 101}, 32, 32, {35, 35}},    // 70 / 2
        {{0, 0, 100, 60}, 48, 48, {26, 6}},      // width and height apart
        {{10, 20, 110, 120}, 32, 32, {34, 34}},  // the size counts, not the origin
        {{0, 0, 1, 1}, 32, 32, {-15, -15}},      // -30 / 2
        {{0, 0, 2, 2}, 32, 32, {-14, -14}},      // -29 / 2 rounds up, toward zero
    };
    for (const IconCase& c : cases) {
        const POINT position = CenteredIconPosition(c.client, c.cxIcon, c.cyIcon);
        EXPECT_EQ(position.x, c.expected.x) << "client width " << c.client.right - c.client.left;
        EXPECT_EQ(position.y, c.expected.y) << "client height " << c.client.bottom - c.client.top;
    }
}

TEST(CloseDecision, RefusedWithNoticeOnceADeviceWasAskedForOtherwiseAsked) {
    EXPECT_EQ(CloseResponseFor(true), CloseResponse::Notice);
    EXPECT_EQ(CloseResponseFor(false), CloseResponse::Question);
}

TEST(CloseDecision, OnlyYesEndsTheDialog) {
    const struct {
        int nAnswer;
        bool bEnds;
    } answers[] = {{IDYES, true}, {IDNO, false}, {0, false}, {IDCANCEL, false}, {IDOK, false}};
    for (const auto& answer : answers)
        EXPECT_EQ(AnswerEndsDialog(answer.nAnswer), answer.bEnds) << "answer " << answer.nAnswer;
}

}  // namespace
