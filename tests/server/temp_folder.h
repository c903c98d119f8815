#pragma once
// The files of one test, in a folder of their own under the temporary folder. The server opens a
// file without sharing its deletion, so a file can go only once the host holding it has ended:
// the folder must outlive the host (see ServerTest), and Remove waits for the last handle to go.

#include "disk_records.h"

#include <string>
#include <vector>

class TempFolder {
public:
    TempFolder();
    // Removes what Remove has not removed yet.
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // A new file of the folder holding `content`: its path, in the code page of the server's narrow
    // file functions.
    std::string NewFile(const Bytes& content);
    // Deletes the files and the folder, waiting while a process still holds one open; true when
    // nothing of them is left.
    bool Remove();
    const std::string& Path() const { return m_folder; }

private:
    std::string m_folder;
    std::vector<std::string> m_files;
};
