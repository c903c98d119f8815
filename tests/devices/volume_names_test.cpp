/*
 * Runs MakeVolumeDisplayNameA and MakeVolumeDisplayNameW over one table of device paths, scripted
 * labels and expected names. Each row runs once through each width. The fixture's ScriptedPlatform
 * gives each test a fresh g_script. ExpectQueries then checks which roots were asked, that each
 * buffer held 260 characters, and that every buffer was zeroed. Two further tests cover a
 * surrogate pair in the wide label and raw non-ASCII bytes in the narrow one.
 */
#include "volume_names.h"

#include "scripted_platform.h"

#include <gtest/gtest.h>

namespace {

// Byte-by-byte widening, the same way the scripted platform records narrow roots.
std::wstring Widen(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

struct NameCase {
    const char* name;
    std::string devicePath;
    std::map<std::string, std::string> labels;  // root path -> label; other roots fail
    std::string expected;
    std::vector<std::string> expectedRoots;  // the roots queried, in order
};

// 259 characters plus the terminator exactly fill the 260-character buffer.
const std::string kLongestLabel(259, 'L');
// Longer than the 260-character buffer. The scripted copy fills the buffer with no zero after it,
// so the name keeps the first 260 characters.
const std::string kUnterminatedLabel(300, 'U');

// As the rows show, the root queried is the path's last two characters plus a backslash. The
// parentheses hold up to two characters from index 4 on. For "\\\\.\\C:D:" that is root "D:\\" and
// "(C:)". When the query fails, the name is just those characters.
const NameCase kNameCases[] = {
    {"LabelledVolume", "\\\\.\\C:", {{"C:\\", "System"}}, "System (C:)", {"C:\\"}},
    {"VolumeWithoutLabel", "\\\\.\\C:", {{"C:\\", ""}}, " (C:)", {"C:\\"}},
    {"QueryFailsGivesDrivePartAlone", "\\\\.\\C:", {}, "C:", {"C:\\"}},
    {"LastTwoCharactersNameTheRoot", "\\\\.\\C:D:", {{"C:\\", "System"}, {"D:\\", "Data"}}, "Data (C:)", {"D:\\"}},
    {"LongerPathWhoseRootFails", "\\\\.\\C:D:", {{"C:\\", "System"}}, "C:", {"D:\\"}},
    {"FourCharacters", "\\\\.\\", {{".\\\\", "Dot"}}, "Dot ()", {".\\\\"}},
    {"FourCharactersQueryFails", "\\\\.\\", {}, "", {".\\\\"}},
    {"FiveCharacters", "\\\\.\\C", {{"\\C\\", "Vol"}}, "Vol (C)", {"\\C\\"}},
    {"FiveCharactersQueryFails", "\\\\.\\C", {}, "C", {"\\C\\"}},
    // Too short for a drive part: the root is still queried, the parentheses stay empty.
    {"ThreeCharacters", "xC:", {{"C:\\", "System"}}, "System ()", {"C:\\"}},
    {"TwoCharacters", "C:", {{"C:\\", "System"}}, "System ()", {"C:\\"}},
    {"TwoCharactersQueryFails", "C:", {}, "", {"C:\\"}},
    // Too short for a root: nothing to query, the empty name.
    {"OneCharacter", "C", {{"C\\", "System"}}, "", {}},
    {"Empty", "", {{"\\", "System"}}, "", {}},
    {"LongestLabel", "\\\\.\\C:", {{"C:\\", kLongestLabel}}, kLongestLabel + " (C:)", {"C:\\"}},
    // A platform that fills the whole buffer without a terminator: the label ends with the buffer.
    {"UnterminatedLabelEndsWithTheBuffer",
     "\\\\.\\C:",
     {{"C:\\", kUnterminatedLabel}},
     kUnterminatedLabel.substr(0, 260) + " (C:)",
     {"C:\\"}},
};

class VolumeDisplayName : public testing::TestWithParam<NameCase> {
protected:
    void ExpectQueries(const std::vector<std::string>& expectedRoots) {
        std::vector<std::wstring> roots;
        for (const std::string& root : expectedRoots)
            roots.push_back(Widen(root));
        EXPECT_EQ(g_script.queriedRoots, roots);
        // One query per expected root, each with a 260-character buffer.
        EXPECT_EQ(g_script.labelSizes, std::vector<DWORD>(roots.size(), 260));
        // The scripted label writes no terminator, so only a zeroed buffer ends it correctly.
        EXPECT_TRUE(g_script.bLabelBuffersZeroed);
    }

    ScriptedPlatform m_platform;
};

TEST_P(VolumeDisplayName, NarrowMember) {
    const NameCase& c = GetParam();
    // Only labelsA is filled; labelsW stays empty from the reset, so a wide query would fail.
    g_script.labelsA = c.labels;
    EXPECT_EQ(MakeVolumeDisplayNameA(c.devicePath), c.expected);
    ExpectQueries(c.expectedRoots);
}

TEST_P(VolumeDisplayName, WideMember) {
    const NameCase& c = GetParam();
    for (const auto& entry : c.labels)
        g_script.labelsW[Widen(entry.first)] = Widen(entry.second);
    EXPECT_EQ(MakeVolumeDisplayNameW(Widen(c.devicePath)), Widen(c.expected));
    ExpectQueries(c.expectedRoots);
}

// CaseName names each instance after the row's name field.
INSTANTIATE_TEST_SUITE_P(Cases, VolumeDisplayName, testing::ValuesIn(kNameCases), CaseName());

class NonAsciiLabel : public testing::Test {
protected:
    ScriptedPlatform m_platform;
};

TEST_F(NonAsciiLabel, WideNameCountsUtf16CodeUnits) {
    // "Daten" and U+1F4BE, a character outside the Basic Multilingual Plane: two code units.
    const std::wstring label = L"Daten\xD83D\xDCBE";
    g_script.labelsW[L"C:\\"] = label;
    const std::wstring name = MakeVolumeDisplayNameW(L"\\\\.\\C:");
    EXPECT_EQ(name, label + L" (C:)");
    // 7 label code units plus the 5 of " (C:)" give 12. Both halves of the surrogate pair are kept
    // and counted.
    EXPECT_EQ(name.size(), 12u);
}

TEST_F(NonAsciiLabel, NarrowNameCarriesTheQuerysBytes) {
    const std::string label = "\xC9t\xE9";
    g_script.labelsA["C:\\"] = label;
    const std::string name = MakeVolumeDisplayNameA("\\\\.\\C:");
    EXPECT_EQ(name, label + " (C:)");
    // 3 label bytes plus 5 give 8: the bytes pass through unconverted.
    EXPECT_EQ(name.size(), 8u);
}

}  // namespace
