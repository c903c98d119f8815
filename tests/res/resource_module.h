// Quorvane.exe opened for its resources only (never run), and the bytes of its resources.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// The numbers by which the code finds its resources, written out here and not taken from
// res/resource.h: a number changed there moves the resource away from what the tests expect.
constexpr WORD ABOUT_BOX_DIALOG = 100;
constexpr WORD ABOUT_ENTRY_STRING = 101;  // the system menu's About entry
constexpr WORD MAIN_DIALOG = 102;
constexpr WORD MAIN_ICON = 128;
constexpr WORD FIRST_FRAME_BITMAP = 145;  // the seven frames are 145 to 151
constexpr WORD LAST_FRAME_BITMAP = 151;
constexpr int32_t PICTURE_CONTROL = 1000;
constexpr int32_t UNNUMBERED_CONTROL = -1;  // static texts and the icon, never addressed

constexpr WORD LANGUAGE_CHINESE_PRC = 0x0804;
constexpr WORD LANGUAGE_ENGLISH_US = 0x0409;

// A file in the folder of this test program: every executable of the build lands there.
std::wstring SiblingPath(const wchar_t* fileName);

class ResourceModule {
public:
    explicit ResourceModule(const std::wstring& path);
    ~ResourceModule();
    ResourceModule(const ResourceModule&) = delete;
    ResourceModule& operator=(const ResourceModule&) = delete;

    HMODULE Handle() const { return m_hModule; }
    // A copy of the resource's bytes; empty when it does not exist in that language.
    std::vector<uint8_t> Bytes(LPCWSTR type, WORD id, WORD language) const;

private:
    HMODULE m_hModule;
};

// The built Quorvane.exe, loaded once for all tests.
std::wstring QuorvaneExePath();
const ResourceModule& QuorvaneExe();

// Base of every fixture here: stops a test at once when the executable cannot be loaded.
class QuorvaneResources : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(QuorvaneExe().Handle(), nullptr) << "cannot load Quorvane.exe"; }
};

// Little-endian fields of resource bytes, read only where the caller has checked the size.
inline uint16_t ReadU16(const std::vector<uint8_t>& bytes, size_t offset) {
    return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}
inline uint32_t ReadU32(const std::vector<uint8_t>& bytes, size_t offset) {
    return ReadU16(bytes, offset) | static_cast<uint32_t>(ReadU16(bytes, offset + 2)) << 16;
}
