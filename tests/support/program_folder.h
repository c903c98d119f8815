#pragma once
// Where the programs of the build are: every executable lands in one folder, so a test or the
// benchmark finds the programs it starts beside itself.

#include <string>

// The folder of the running program, without a trailing backslash.
std::wstring ProgramFolder();
