// The queries against the system itself: the test prefix labels drive C "System", and a plain file
// refuses every disk request.

#include "device_queries.h"
#include "volume_names.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>

#include <string>

namespace {

// A temporary file opened read-only through the run-time library; removed at the end.
class TemporaryFileHandle {
public:
    TemporaryFileHandle() {
        wchar_t szFolder[MAX_PATH] = {};
        // The temp folder path and the generated name below both fit in MAX_PATH wide characters.
        GetTempPathW(MAX_PATH, szFolder);
        wchar_t szPath[MAX_PATH] = {};
        // With a unique value of 0, GetTempFileNameW creates the empty file itself, so _wsopen
        // opens an existing file.
        GetTempFileNameW(szFolder, L"qdv", 0, szPath);
        m_path = szPath;
        // A run-time library descriptor, negative on failure, which the test checks before using
        // it.
        m_nHandle = _wsopen(m_path.c_str(), _O_RDONLY | _O_BINARY, _SH_DENYNO);
    }
    ~TemporaryFileHandle() {
        if (m_nHandle >= 0)
            _close(m_nHandle);
        // The descriptor is closed before the file is deleted.
        DeleteFileW(m_path.c_str());
    }
    TemporaryFileHandle(const TemporaryFileHandle&) = delete;
    TemporaryFileHandle& operator=(const TemporaryFileHandle&) = delete;

    int Handle() const { return m_nHandle; }

private:
    std::wstring m_path;
    int m_nHandle = -1;
};

TEST(RealPlatform, LabelledSystemDrive) {
    EXPECT_EQ(MakeVolumeDisplayNameW(L"\\\\.\\C:"), L"System (C:)");
    EXPECT_EQ(MakeVolumeDisplayNameA("\\\\.\\C:"), "System (C:)");
}

TEST(RealPlatform, FixedDriveIsNoCdrom) {
    EXPECT_EQ(QueryIsCdrom("C:\\"), 0u);
}

TEST(RealPlatform, PlainFileRefusesDiskRequests) {
    TemporaryFileHandle file;
    ASSERT_GE(file.Handle(), 0);
    DISK_GEOMETRY geometry = {};
    EXPECT_FALSE(GetDiskGeometry(file.Handle(), geometry));
    EXPECT_EQ(QueryIsNoMedia(file.Handle()), 1);
    EXPECT_EQ(QueryIsRemovable(file.Handle()), 0);
    EXPECT_EQ(GetDiskSizeFromGeometry(file.Handle()), 0);
    // Even when the request is refused, the sector size falls back to 512.
    EXPECT_EQ(QuerySectorSize(file.Handle()), 512);
    EXPECT_EQ(GetDiskLength(file.Handle()), 0);
}

TEST(RealPlatform, HandleNeverOpenedAnswersFailureValues) {
    // -1 is the run-time library's invalid descriptor, and 1000 is a number this process has not
    // opened. Both must give the same failure values as a plain file.
    for (int32_t nHandle : {-1, 1000}) {
        EXPECT_EQ(QueryIsNoMedia(nHandle), 1);
        EXPECT_EQ(QueryIsRemovable(nHandle), 0);
        EXPECT_EQ(GetDiskSizeFromGeometry(nHandle), 0);
        EXPECT_EQ(QuerySectorSize(nHandle), 512);
        EXPECT_EQ(GetDiskLength(nHandle), 0);
    }
}

}  // namespace
