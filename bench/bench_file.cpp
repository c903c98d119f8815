/*
 * Creates the benchmark's data file and checks bytes read back against it. Writing and checking
 * both compute each byte from its position alone, so any range can be verified without keeping the
 * file's contents. The constructor takes a unique temporary name, writes the pattern in 1 MiB
 * chunks and records success in m_bCreated. The destructor deletes the file whenever a name was
 * obtained, even if writing failed.
 */
#include "bench_file.h"

#include <vector>

namespace {

constexpr size_t WRITE_CHUNK = 1 << 20;

// The byte at a position: its offset, word by word, so a shifted read cannot match.
uint8_t PatternByte(int64_t llPosition) {
    // Each group of eight positions shares one word: the group number times a 64-bit constant. The
    // position within the group picks the byte, lowest first, so position 10 is group 1, byte 2.
    const uint64_t word = static_cast<uint64_t>(llPosition / 8) * 0x9E3779B97F4A7C15ull;
    return static_cast<uint8_t>(word >> (8 * (llPosition % 8)));
}

void FillPattern(int64_t llPosition, uint8_t* pData, size_t nBytes) {
    for (size_t i = 0; i < nBytes; ++i)
        pData[i] = PatternByte(llPosition + static_cast<int64_t>(i));
}

std::string TemporaryFileName() {
    char szFolder[MAX_PATH] = {};
    char szPath[MAX_PATH] = {};
    // With no name, the object stays uncreated and the destructor has nothing to delete.
    if (GetTempPathA(MAX_PATH, szFolder) == 0 || GetTempFileNameA(szFolder, "qbn", 0, szPath) == 0)
        return {};
    return szPath;
}

bool WritePattern(HANDLE hFile, int64_t llSize) {
    std::vector<uint8_t> chunk(WRITE_CHUNK);
    for (int64_t llAt = 0; llAt < llSize; llAt += WRITE_CHUNK) {
        // The last chunk may be shorter: a 2.5 MiB file is written as 1, 1 and 0.5 MiB.
        const DWORD dwBytes = static_cast<DWORD>(llSize - llAt < int64_t{WRITE_CHUNK} ? llSize - llAt : WRITE_CHUNK);
        FillPattern(llAt, chunk.data(), dwBytes);
        DWORD dwWritten = 0;
        if (!WriteFile(hFile, chunk.data(), dwBytes, &dwWritten, nullptr) || dwWritten != dwBytes)
            return false;
    }
    return true;
}

}  // namespace

BenchDataFile::BenchDataFile(int64_t llSize) : m_path(TemporaryFileName()), m_llSize(llSize) {
    if (m_path.empty())
        return;
    const HANDLE hFile =
        CreateFileA(m_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return;
    m_bCreated = WritePattern(hFile, llSize);
    CloseHandle(hFile);
}

BenchDataFile::~BenchDataFile() {
    if (!m_path.empty())
        DeleteFileA(m_path.c_str());
}

bool BenchDataFile::Matches(int64_t llPosition, const uint8_t* pData, size_t nBytes) {
    for (size_t i = 0; i < nBytes; ++i) {
        if (pData[i] != PatternByte(llPosition + static_cast<int64_t>(i)))
            return false;
    }
    return true;
}
