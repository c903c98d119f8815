#pragma once
// The file that the benchmark reads: written once in the temporary folder with a pattern that
// tells each position apart, so it sits in the page cache for the run; removed at the end.

#include <windows.h>

#include <cstdint>
#include <string>

class BenchDataFile {
public:
    explicit BenchDataFile(int64_t llSize);
    ~BenchDataFile();
    BenchDataFile(const BenchDataFile&) = delete;
    BenchDataFile& operator=(const BenchDataFile&) = delete;

    bool Created() const { return m_bCreated; }
    const std::string& Path() const { return m_path; }
    int64_t Size() const { return m_llSize; }

    // True when `pData` holds the `nBytes` bytes that the file holds at `llPosition`.
    static bool Matches(int64_t llPosition, const uint8_t* pData, size_t nBytes);

private:
    std::string m_path;
    int64_t m_llSize;
    bool m_bCreated = false;
};
