/*
 * Checks the operator log, a workbook that gains one row per recorded action: date, time, event
 * code, operator and text. Rows are added by calling AppendOperatorLogRow directly, or through
 * m_login.WriteOperatorEvent, with fixed times so that the cells can be compared exactly. The
 * results are then read from disk by a separate reader, by raw bytes or by file mode. The folder
 * comes from the profile, so a test that redirects it writes the setting before its append.
 * Failures show as a false return plus one message collected in m_messages.
 */
#include "platform/workbook.h"
#include "shell/operator_event.h"
#include "shell/operator_log.h"
#include "shell_fixture.h"
#include "xlsx_peer.h"

#include <json/json.h>

#include <sys/stat.h>

#include <filesystem>

namespace vigil {
namespace {

using test::ReadFileBytes;

// Takes the month as 1 to 12, while wxDateTime::Month counts from 0: At(2025, 2, 3, 9, 5, 7)
// passes Month(1), February, and reads back as 2025/02/03 09:05:07.
wxDateTime At(int y, int mo, int d, int h, int mi, int s) {
  return wxDateTime(wxDateTime::wxDateTime_t(d), wxDateTime::Month(mo - 1), y,
                    wxDateTime::wxDateTime_t(h), wxDateTime::wxDateTime_t(mi),
                    wxDateTime::wxDateTime_t(s));
}

class OperatorLog : public test::ShellFolders {};

TEST_F(OperatorLog, RowsAreAppendedBelowEachOtherAndReadBackByAnotherReader) {
  Profile& profile = AppProfile();
  ASSERT_TRUE(AppendOperatorLogRow(profile, 20, wxString::FromUTF8("管理員"), "Login", At(2025, 2, 3, 9, 5, 7)));
  ASSERT_TRUE(AppendOperatorLogRow(profile, 8001, "plume",
                                   "Change PIN Code of user:0012 form 1234 to 4321.", At(2025, 2, 3, 9, 6, 0)));
  // With "Files"/"LogPath" empty the book lies in the data folder, which is written back.
  EXPECT_EQ(profile.GetProfileString("Files", "LogPath"), wxString::FromUTF8(m_data));

  const Json::Value book = test::ReadWorkbookWithPeer(Data("LogVigilClient.xlsx"));
  ASSERT_EQ(book.size(), 1u);
  EXPECT_EQ(book[0]["name"].asString(), "MXVigilClient Logs");
  EXPECT_EQ(book[0]["paper"].asString(), "9");
  // A const Json::Value gives null for a missing member, so a sheet without rows has size 0 and
  // stops at the next check instead of being indexed.
  const Json::Value& rows = book[0]["rows"];
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0].asString(), "2025/02/03");
  EXPECT_EQ(rows[0][1].asString(), "09:05:07");
  // The code has to be stored as a number cell; text such as "20" would look the same in a
  // spreadsheet but fail here.
  EXPECT_TRUE(rows[0][2].isNumeric());
  EXPECT_EQ(rows[0][2].asInt(), 20);
  EXPECT_EQ(rows[0][3].asString(), "管理員");
  EXPECT_EQ(rows[0][4].asString(), "Login");
  EXPECT_EQ(rows[1][2].asInt(), 8001);
  EXPECT_EQ(rows[1][4].asString(), "Change PIN Code of user:0012 form 1234 to 4321.");
  EXPECT_TRUE(m_messages.Texts().empty());
}

TEST_F(OperatorLog, LogPathFolderIsUsed) {
  // The trailing slash lets the file name be joined directly to the folder below.
  const std::string folder = m_tmp.File("logs") + "/";
  ASSERT_EQ(0, ::mkdir(folder.c_str(), 0755));
  AppProfile().WriteProfileString("Files", "LogPath", wxString::FromUTF8(folder));
  ASSERT_TRUE(AppendOperatorLogRow(AppProfile(), 21, "plume", "Logout", At(2025, 1, 1, 0, 0, 0)));
  EXPECT_FALSE(ReadFileBytes(folder + "LogVigilClient.xlsx").empty());
  EXPECT_FALSE(std::filesystem::exists(Data("LogVigilClient.xlsx")));
}

TEST_F(OperatorLog, UnreadableWorkbookIsKeptAndReported) {
  // Begins with the ZIP signature that xlsx files carry, so looking at the first four bytes alone
  // would not reveal the damage.
  const std::string damaged = "PK\x03\x04 this is not a workbook";
  test::WriteFileBytes(Data("LogVigilClient.xlsx"), damaged);
  EXPECT_FALSE(AppendOperatorLogRow(AppProfile(), 20, "plume", "Login", At(2025, 2, 3, 9, 5, 7)));
  EXPECT_EQ(ReadFileBytes(Data("LogVigilClient.xlsx")), damaged);
  ASSERT_EQ(m_messages.Messages().size(), 1u);
  EXPECT_NE(m_messages.Texts()[0].find(Data("LogVigilClient.xlsx")), std::string::npos);
}

TEST_F(OperatorLog, FailedSaveIsReported) {
  AppProfile().WriteProfileString("Files", "LogPath", wxString::FromUTF8(test::BlockedFolder(m_tmp)));
  EXPECT_FALSE(AppendOperatorLogRow(AppProfile(), 20, "plume", "Login", At(2025, 2, 3, 9, 5, 7)));
  ASSERT_EQ(m_messages.Messages().size(), 1u);
  EXPECT_NE(m_messages.Texts()[0].find("LogVigilClient.xlsx"), std::string::npos);
}

// The log names the operators and what they did: the book is the owner's alone, a new
// one and one that an older run left readable to others.
TEST_F(OperatorLog, WorkbookIsOwnerOnly) {
  const std::string path = Data("LogVigilClient.xlsx");
  // Under this mask a file created with 0666 ends up 0644, so the 0600 expected below cannot come
  // from the session's defaults.
  const mode_t oldMask = ::umask(022);  // what a desktop session gives new files
  struct stat st {};
  ASSERT_TRUE(AppendOperatorLogRow(AppProfile(), 20, "plume", "Login", At(2025, 2, 3, 9, 5, 7)));
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // 07777 drops the file type from st_mode and keeps the permission, set-id and sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0600u) << "a new book";
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  ASSERT_TRUE(AppendOperatorLogRow(AppProfile(), 21, "plume", "Logout", At(2025, 2, 3, 9, 6, 0)));
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u) << "a book that others could read";
  ::umask(oldMask);
  EXPECT_EQ(test::ReadWorkbookWithPeer(path)[0]["rows"].size(), 2u);
  // No temporary file may stay beside the book after the saves.
  EXPECT_FALSE(std::filesystem::exists(path + ".~tmp"));
}

TEST_F(OperatorLog, LoginAndLogoutEventsAddRows) {
  m_login.SetClock([] { return At(2025, 2, 3, 9, 5, 7); });
  m_login.SetAccount(1, "ketterwald", "ketterwald", 63, 1);
  // Makes the account set above the current one; its name is expected in the operator column.
  m_login.m_nCurUser = 1;
  ASSERT_TRUE(m_login.WriteOperatorEvent(kEventLogin));
  ASSERT_TRUE(m_login.WriteOperatorEvent(kEventLogout));
  const Json::Value book = test::ReadWorkbookWithPeer(Data("LogVigilClient.xlsx"));
  const Json::Value& rows = book[0]["rows"];
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][3].asString(), "ketterwald");
  EXPECT_EQ(rows[0][4].asString(), "Login");
  EXPECT_EQ(rows[1][2].asInt(), 21);
  EXPECT_EQ(rows[1][4].asString(), "Logout");
}

}  // namespace
}  // namespace vigil
