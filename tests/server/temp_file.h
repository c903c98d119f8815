#pragma once
// A file in a folder of its own under the temporary folder, removed at the end of the test.

#include "disk_records.h"

#include <string>

class TempFile {
public:
    explicit TempFile(const Bytes& content);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_folder;
    std::string m_path;
};
