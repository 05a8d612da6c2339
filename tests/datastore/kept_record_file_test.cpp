// The kept-open record file: when it looks at its path again, and what it reads then.
#include "datastore/files/kept_record_file.h"
#include "platform/profile.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>

namespace vigil::test {
namespace {

// Checks when a KeptRecordFile goes on reading the file it holds open and when it opens its path
// anew. The tests read four bytes, change the file or the profile entry that names it, and read
// again, so that the letters tell which file answered. SetUp writes the profile entry first,
// because a KeptRecordFile is given only a section and a key, not a path.
class KeptFile : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenAppProfile(wxString::FromUTF8(m_tmp.File("profile.conf")));
    AppProfile().WriteProfileString("Files", "Records", wxString::FromUTF8(m_tmp.File("a.dat")));
    WriteFileBytes(m_tmp.File("a.dat"), "AAAA");
  }
  // Another writer puts a new file in place of a.dat.
  void Replace(const std::string& bytes) {
    WriteFileBytes(m_tmp.File("new.dat"), bytes);
    // The rename puts another file under the same path, while a handle already open still reads
    // the old one. Writing into a.dat in place would change what both see.
    ASSERT_EQ(std::rename(m_tmp.File("new.dat").c_str(), m_tmp.File("a.dat").c_str()), 0);
  }
  // A failure comes back as text with its error number, so one comparison covers bytes and errors.
  std::string Read(KeptRecordFile& file, uint64_t offset = 0) {
    char bytes[4] = {};
    int error = 0;
    if (!file.ReadAt(offset, bytes, sizeof bytes, error)) return "error " + std::to_string(error);
    return std::string(bytes, sizeof bytes);
  }
  TempDir m_tmp;
};

TEST_F(KeptFile, ReplacedFileIsReadOnceThePathIsLookedAtAgain) {
  struct Case {
    const char* what;
    std::chrono::hours recheck;
    bool forceRecheck;
    const char* expected;
  } cases[] = {
      {"looked at on every read", std::chrono::hours(0), false, "BBBB"},
      {"within the recheck time: the open file", std::chrono::hours(1), false, "AAAA"},
      {"Recheck: looked at on the next read", std::chrono::hours(1), true, "BBBB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(m_tmp.File("a.dat"), "AAAA");
    KeptRecordFile file("Files", "Records", c.recheck);
    ASSERT_EQ(Read(file), "AAAA");
    Replace("BBBB");
    if (c.forceRecheck) file.Recheck();
    EXPECT_EQ(Read(file), c.expected);
  }
}

TEST_F(KeptFile, ChangedPathIsFollowedAtOnce) {
  // With an hour's recheck time, only the changed profile entry can make the second read open
  // another file.
  KeptRecordFile file("Files", "Records", std::chrono::hours(1));
  ASSERT_EQ(Read(file), "AAAA");
  WriteFileBytes(m_tmp.File("b.dat"), "CCCC");
  AppProfile().WriteProfileString("Files", "Records", wxString::FromUTF8(m_tmp.File("b.dat")));
  EXPECT_EQ(Read(file), "CCCC");
}

TEST_F(KeptFile, MissingFileAndShortFileFailWithTheirReason) {
  KeptRecordFile file("Files", "Records");
  // Four bytes from offset 2 of a four-byte file run two past its end.
  EXPECT_EQ(Read(file, 2), "error " + std::to_string(EIO));  // ends before the record
  AppProfile().WriteProfileString("Files", "Records", wxString::FromUTF8(m_tmp.File("none.dat")));
  EXPECT_EQ(Read(file), "error " + std::to_string(ENOENT));
  WriteFileBytes(m_tmp.File("none.dat"), "DDDD");
  EXPECT_EQ(Read(file), "DDDD") << "a file that appears later is opened by the next read";
}

}  // namespace
}  // namespace vigil::test
