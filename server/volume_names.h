#pragma once
// Volume display names: "label (C:)" from a device path such as \\.\C:, or "C:" alone when the
// volume cannot be queried.

#include <string>

std::string MakeVolumeDisplayNameA(std::string devicePath);
std::wstring MakeVolumeDisplayNameW(std::wstring devicePath);
