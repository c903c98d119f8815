// The About entry's text, the manifest, the version information, and the language of every
// resource in Quorvane.exe.
#include "resource_module.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// ---- String table -----------------------------------------------------------------------------

constexpr WORD STRINGS_PER_BLOCK = 16;

// The counted UTF-16 strings of one string-table block; empty when the block is malformed.
std::vector<std::wstring> StringBlock(const std::vector<uint8_t>& bytes) {
    // Each block holds 16 entries. Each entry is a 16-bit character count followed by that many
    // UTF-16 units, so an empty entry is just a zero count.
    std::vector<std::wstring> strings;
    size_t offset = 0;
    for (WORD i = 0; i < STRINGS_PER_BLOCK; ++i) {
        // The remaining size is checked before the count is read, so a truncated block gives an
        // empty result. Offset never passes the size, so the subtraction cannot wrap.
        if (bytes.size() - offset < 2)
            return {};
        size_t length = ReadU16(bytes, offset);
        offset += 2;
        // Halving the remaining bytes compares whole characters with the count without multiplying
        // it. For example, 5 bytes left allow 2 characters, so a count of 3 is rejected.
        if ((bytes.size() - offset) / 2 < length)
            return {};
        std::wstring text;
        for (size_t c = 0; c < length; ++c)
            text.push_back(static_cast<wchar_t>(ReadU16(bytes, offset + 2 * c)));
        offset += 2 * length;
        strings.push_back(text);
    }
    return strings;
}

TEST_F(QuorvaneResources, AboutEntryTextIsTheOnlyStringOfItsBlock) {
    const wchar_t* expected = L"关于 Quorvane(&A)...";
    wchar_t text[64] = {};
    // LoadStringW returns the character count without the terminator, so it must equal the length
    // of the expected text.
    EXPECT_EQ(LoadStringW(QuorvaneExe().Handle(), ABOUT_ENTRY_STRING, text, std::size(text)),
              static_cast<int>(std::wstring(expected).size()));
    EXPECT_STREQ(text, expected);

    // String ids fall into blocks of 16 numbered from 1. Id 101 / 16 = 6, plus 1 gives block 7,
    // which holds ids 96 to 111.
    const WORD block = ABOUT_ENTRY_STRING / STRINGS_PER_BLOCK + 1;
    std::vector<std::wstring> strings = StringBlock(QuorvaneExe().Bytes(RT_STRING, block, LANGUAGE_CHINESE_PRC));
    // A malformed block parses to nothing, so this assertion also stops the test when the block
    // cannot be read.
    ASSERT_EQ(strings.size(), STRINGS_PER_BLOCK);
    for (WORD i = 0; i < STRINGS_PER_BLOCK; ++i) {
        // Entry i of block 7 is id 6 * 16 + i, so i = 5 is id 101. Every other entry of the block
        // must be empty.
        WORD id = (block - 1) * STRINGS_PER_BLOCK + i;
        EXPECT_EQ(strings[i], id == ABOUT_ENTRY_STRING ? expected : L"") << "string " << id;
    }
}

// ---- Manifest ---------------------------------------------------------------------------------

// The start tag of the first element with this name, attributes included.
std::string StartTag(const std::string& xml, const std::string& name) {
    // The space after the name requires attributes to follow. A longer name that shares the
    // prefix, or an end tag, therefore does not match.
    size_t begin = xml.find("<" + name + " ");
    if (begin == std::string::npos)
        return {};
    size_t end = xml.find('>', begin);
    // A missing element or an unclosed tag gives an empty string, and every later find on it then
    // fails its expectation.
    return end == std::string::npos ? std::string{} : xml.substr(begin, end - begin + 1);
}

TEST_F(QuorvaneResources, ManifestRequiresAdministratorCommonControls6AndDpiAwareness) {
    // The manifest is looked up in US English, because in the inventory test below it is the only
    // resource that is not in Chinese.
    std::vector<uint8_t> bytes = QuorvaneExe().Bytes(RT_MANIFEST, 1, LANGUAGE_ENGLISH_US);
    ASSERT_GT(bytes.size(), 3u);
    std::string xml(bytes.begin(), bytes.end());
    // The byte-order mark is compared on the raw bytes, which were copied unchanged into the
    // narrow string.
    EXPECT_EQ(xml.substr(0, 3), "\xEF\xBB\xBF") << "UTF-8 with a byte-order mark";
    EXPECT_NE(xml.find("encoding=\"UTF-8\""), std::string::npos);

    // Only the first assemblyIdentity start tag is examined, so the common-controls dependency
    // must be the first such tag in the manifest.
    std::string dependency = StartTag(xml, "assemblyIdentity");
    for (const char* attribute :
         {"type=\"win32\"", "name=\"Microsoft.Windows.Common-Controls\"", "version=\"6.0.0.0\"",
          "processorArchitecture=\"amd64\"", "publicKeyToken=\"6595b64144ccf1df\"", "language=\"*\""})
        EXPECT_NE(dependency.find(attribute), std::string::npos) << attribute << " missing in " << dependency;

    std::string level = StartTag(xml, "requestedExecutionLevel");
    EXPECT_NE(level.find("level=\"requireAdministrator\""), std::string::npos) << level;
    EXPECT_NE(level.find("uiAccess=\"false\""), std::string::npos) << level;

    EXPECT_NE(xml.find("<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>"),
              std::string::npos);
}

// ---- Version information ----------------------------------------------------------------------

class VersionInformation : public QuorvaneResources {
protected:
    void SetUp() override {
        QuorvaneResources::SetUp();
        // Both the size call and the data call go by path, not by the loaded module, so they read
        // the file on disk.
        DWORD size = GetFileVersionInfoSizeW(QuorvaneExePath().c_str(), nullptr);
        ASSERT_GT(size, 0u);
        m_block.resize(size);
        // m_block owns the copy, and every pointer that Query returns points into it. Those values
        // stay valid only while the fixture lives.
        ASSERT_TRUE(GetFileVersionInfoW(QuorvaneExePath().c_str(), 0, size, m_block.data()));
    }

    // The value at a VerQueryValue path and its size in bytes (or characters, for texts).
    std::pair<const void*, UINT> Query(const std::wstring& path) {
        void* value = nullptr;
        UINT length = 0;
        // A failed lookup gives a null pointer and zero length, and the tests check for these
        // before they read.
        if (!VerQueryValueW(m_block.data(), path.c_str(), &value, &length))
            return {nullptr, 0};
        return {value, length};
    }

    std::wstring Text(const wchar_t* name) {
        // 080404B0 is the language 0x0804 followed by the code page 0x04B0 (1200) in hex, the same
        // pair that the Translation test expects.
        auto [value, length] = Query(std::wstring(L"\\StringFileInfo\\080404B0\\") + name);
        // A missing name gives a marker text that equals no expected value, so the failure message
        // shows it.
        return value ? std::wstring(static_cast<const wchar_t*>(value)) : std::wstring(L"<missing>");
    }

private:
    std::vector<uint8_t> m_block;
};

TEST_F(VersionInformation, FixedPartIsVersion1001OfAnApplication) {
    auto [value, length] = Query(L"\\");
    ASSERT_NE(value, nullptr);
    // The root path returns the fixed part. The length check guards the cast below.
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    const auto& info = *static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(info.dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(info.dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(info.dwFileVersionLS, 0x00000001u);
    EXPECT_EQ(info.dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(info.dwProductVersionLS, 0x00000001u);
    EXPECT_EQ(info.dwFileFlagsMask, 0x3Fu);
    EXPECT_EQ(info.dwFileFlags, 0u);
    EXPECT_EQ(info.dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
    EXPECT_EQ(info.dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(info.dwFileSubtype, 0u);
    EXPECT_EQ(info.dwFileDateMS, 0u);
    EXPECT_EQ(info.dwFileDateLS, 0u);
}

TEST_F(VersionInformation, OneChineseUnicodeStringTable) {
    auto [value, length] = Query(L"\\VarFileInfo\\Translation");
    ASSERT_NE(value, nullptr);
    // One translation is two WORDs, four bytes in all: a language, then a code page.
    ASSERT_EQ(length, 4u);
    const auto* translation = static_cast<const WORD*>(value);
    EXPECT_EQ(translation[0], 0x0804);
    // 1200 is the UTF-16 code page, which is the Unicode part of the test's name.
    EXPECT_EQ(translation[1], 1200);

    const std::pair<const wchar_t*, const wchar_t*> fixedTexts[] = {
        {L"FileDescription", L"Quorvane"},        {L"FileVersion", L"1.0.0.1"},
        {L"InternalName", L"Quorvane.exe"},       {L"OriginalFilename", L"Quorvane.exe"},
        {L"ProductVersion", L"1.0.0.1"},
    };
    for (auto [name, expected] : fixedTexts)
        EXPECT_EQ(Text(name), expected) << name;
    for (const wchar_t* name : {L"CompanyName", L"ProductName", L"LegalCopyright"})
        EXPECT_NE(Text(name).find(L"Quorvane"), std::wstring::npos) << name;
}

// ---- Inventory --------------------------------------------------------------------------------

using ResourceKey = std::tuple<WORD, WORD, WORD>;  // type, number, language

BOOL CALLBACK AddLanguage(HMODULE, LPCWSTR type, LPCWSTR name, WORD language, LONG_PTR keys) {
    // Types and names are numbered, so only the low word of each pointer-sized id is kept. The set
    // drops duplicates, and the LONG_PTR carries the set that was passed to EnumResourceTypesW.
    reinterpret_cast<std::set<ResourceKey>*>(keys)->emplace(LOWORD(type), LOWORD(name), language);
    return TRUE;
}

BOOL CALLBACK AddName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR keys) {
    // A named resource fails the test but is still enumerated, so the rest of the inventory is
    // still compared.
    EXPECT_TRUE(IS_INTRESOURCE(name)) << "resources are numbered, none is named";
    // Returning the inner enumeration's result makes the outer one stop when the inner one fails.
    return EnumResourceLanguagesW(module, type, name, AddLanguage, keys);
}

BOOL CALLBACK AddType(HMODULE module, LPWSTR type, LONG_PTR keys) {
    EXPECT_TRUE(IS_INTRESOURCE(type)) << "only standard resource types";
    return EnumResourceNamesW(module, type, AddName, keys);
}

// Exactly the utility's resources: no menu, accelerators or toolbar, no second manifest from the
// tool chain, and every one but the manifest in Chinese (Simplified, PRC).
TEST_F(QuorvaneResources, ExecutableHoldsExactlyTheseResourcesInTheseLanguages) {
    std::set<ResourceKey> found;
    // The three callbacks nest: each type enumerates its names, each name its languages, and every
    // level fills the same set.
    EnumResourceTypesW(QuorvaneExe().Handle(), AddType, reinterpret_cast<LONG_PTR>(&found));

    // LOWORD of an integer type such as RT_ICON gives its number, which is how AddLanguage stores
    // the types it finds.
    auto key = [](LPCWSTR type, WORD number, WORD language) { return ResourceKey{LOWORD(type), number, language}; };
    // The RT_ICON entries 1 and 2 are numbered apart from the group icon's own MAIN_ICON.
    std::set<ResourceKey> expected = {
        key(RT_ICON, 1, LANGUAGE_CHINESE_PRC),
        key(RT_ICON, 2, LANGUAGE_CHINESE_PRC),
        key(RT_GROUP_ICON, MAIN_ICON, LANGUAGE_CHINESE_PRC),
        key(RT_DIALOG, ABOUT_BOX_DIALOG, LANGUAGE_CHINESE_PRC),
        key(RT_DIALOG, MAIN_DIALOG, LANGUAGE_CHINESE_PRC),
        key(RT_STRING, ABOUT_ENTRY_STRING / 16 + 1, LANGUAGE_CHINESE_PRC),
        key(RT_VERSION, 1, LANGUAGE_CHINESE_PRC),
        key(RT_MANIFEST, 1, LANGUAGE_ENGLISH_US),
    };
    // The bound is inclusive, so the loop adds all seven frames from 145 to 151.
    for (WORD id = FIRST_FRAME_BITMAP; id <= LAST_FRAME_BITMAP; ++id)
        expected.insert(key(RT_BITMAP, id, LANGUAGE_CHINESE_PRC));

    // Set equality catches missing resources, extra resources and a wrong language on any key.
    EXPECT_EQ(found, expected);
}

}  // namespace
