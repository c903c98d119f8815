#include "volume_names.h"

#include "device_platform.h"

#include <algorithm>

namespace {

constexpr DWORD LABEL_BUFFER_CHARS = 260;
constexpr size_t DRIVE_PART_POSITION = 4;  // \\.\C: holds the drive letter and colon at 4 and 5
constexpr size_t DRIVE_PART_CHARS = 2;
constexpr size_t ROOT_SOURCE_CHARS = 2;  // the root directory is built from the last two characters

BOOL QueryLabel(const std::string& rootPath, char* pszLabel) {
    return CurrentDevicePlatform().pGetVolumeInformationA(rootPath.c_str(), pszLabel, LABEL_BUFFER_CHARS, nullptr,
                                                          nullptr, nullptr, nullptr, 0);
}

BOOL QueryLabel(const std::wstring& rootPath, wchar_t* pszLabel) {
    return CurrentDevicePlatform().pGetVolumeInformationW(rootPath.c_str(), pszLabel, LABEL_BUFFER_CHARS, nullptr,
                                                          nullptr, nullptr, nullptr, 0);
}

// The characters from position 4, at most two; empty for a path that ends before it.
template <class Char>
std::basic_string<Char> DrivePart(const std::basic_string<Char>& devicePath) {
    if (devicePath.size() <= DRIVE_PART_POSITION)
        return {};
    return devicePath.substr(DRIVE_PART_POSITION, DRIVE_PART_CHARS);
}

// Pieces are taken by position, never checked: a path of the form \\.\C: gives "label (C:)". A
// path with fewer than two characters names no root to query and gets the empty name.
template <class Char>
std::basic_string<Char> MakeVolumeDisplayName(const std::basic_string<Char>& devicePath) {
    if (devicePath.size() < ROOT_SOURCE_CHARS)
        return {};
    std::basic_string<Char> rootPath = devicePath.substr(devicePath.size() - ROOT_SOURCE_CHARS);
    rootPath += Char('\\');
    Char label[LABEL_BUFFER_CHARS] = {};
    const bool bQueried = QueryLabel(rootPath, label) != FALSE;
    std::basic_string<Char> drivePart = DrivePart(devicePath);
    if (!bQueried)
        return drivePart;
    // Bounded by the buffer: a label without a terminator ends with the buffer.
    std::basic_string<Char> name(label, std::find(label, label + LABEL_BUFFER_CHARS, Char(0)));
    name += Char(' ');
    name += Char('(');
    name += drivePart;
    name += Char(')');
    return name;
}

}  // namespace

std::string MakeVolumeDisplayNameA(std::string devicePath) {
    return MakeVolumeDisplayName(devicePath);
}

std::wstring MakeVolumeDisplayNameW(std::wstring devicePath) {
    return MakeVolumeDisplayName(devicePath);
}
