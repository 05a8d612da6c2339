// Operator events in file mode when the event folder's disk is full: each login and
// logout is kept in the queue file of the data folder, the operator is told so, and the
// kept events reach their day file, in order, once the disk has room again; the
// operator log workbook's failure names the full disk.
#include "bare_record_store.h"
#include "platform/profile.h"
#include "platform/system_error.h"
#include "shell/operator_event.h"
#include "shell/pending_operator_events.h"
#include "shell/store_event_target.h"
#include "shell_fixture.h"
#include "small_file_system.h"

#include <unistd.h>

#include <filesystem>
#include <memory>

namespace vigil {
namespace {


class OperatorEventsOnAFullDisk : public test::ShellFolders {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    if (geteuid() != 0) GTEST_SKIP() << "mounting the small file system needs root";
    m_disk = std::make_unique<test::SmallFileSystem>(m_tmp.File("disk"));
    if (!m_disk->Mounted())
      GTEST_SKIP() << "no file system can be mounted here: " << SystemErrorText(m_disk->MountError());
    m_store.m_bDbMode = 0;
    m_target.SetPendingFile(wxString::FromUTF8(Data(kPendingOperatorEventsFile)));
    m_login.SetEventStore(&m_target);
    m_login.SetEventFolder(wxString::FromUTF8(Disk("")));
    AppProfile().WriteProfileString("Files", "LogPath", wxString::FromUTF8(Disk("")));
    m_login.SetClock([] { return wxDateTime(3, wxDateTime::Feb, 2025, 9, 5, 7); });
    m_login.SetAccount(3, "mei", "pw", 10, 1);
    m_login.m_nCurUser = 3;
  }
  void TearDown() override { m_disk.reset(); }

  std::string Disk(const std::string& name) const { return m_tmp.File("disk") + "/" + name; }
  size_t MessagesContaining(const std::string& part) const {
    size_t n = 0;
    for (const std::string& text : m_messages.Texts()) n += text.find(part) != std::string::npos;
    return n;
  }

  std::unique_ptr<test::SmallFileSystem> m_disk;
  test::BareRecordStore m_store;
  RecordStoreEventTarget m_target{m_store};
};

TEST_F(OperatorEventsOnAFullDisk, LoginsAndLogoutsAreKeptAndWrittenInOrderOnceThereIsRoom) {
  ASSERT_TRUE(m_disk->Fill());
  EXPECT_TRUE(m_login.WriteOperatorEvent(kEventLogin));
  EXPECT_TRUE(m_login.WriteOperatorEvent(kEventLogout));
  EXPECT_EQ(m_target.PendingCount(), 2u);
  const std::string dayFile = Disk("20250203.msg");
  EXPECT_EQ(MessagesContaining("The operator event (login, 09:05:07) could not be written to " + dayFile +
                               ": No space left on device."),
            1u);
  EXPECT_EQ(MessagesContaining("The operator event (logout, 09:05:07) could not be written to " + dayFile), 1u);
  EXPECT_EQ(MessagesContaining("It is kept in " + Data(kPendingOperatorEventsFile) + " and written to its day file"),
            2u);
  // Both rows of the operator log fail on the full disk, and say so.
  EXPECT_EQ(MessagesContaining("LogVigilClient.xlsx cannot be written"), 2u);
  EXPECT_EQ(MessagesContaining("\n" + SystemErrorText(ENOSPC).utf8_string()), 2u);
  EXPECT_EQ(MessagesContaining("Zip"), 0u);
  EXPECT_EQ(m_messages.Texts().size(), 4u);

  // The timer's retries on the still full disk are quiet.
  m_target.RetryPendingEvents();
  m_target.RetryPendingEvents();
  EXPECT_EQ(m_messages.Texts().size(), 4u);
  EXPECT_EQ(m_target.PendingCount(), 2u);

  m_disk->Empty();
  m_target.RetryPendingEvents();
  EXPECT_EQ(m_target.PendingCount(), 0u);
  EXPECT_FALSE(std::filesystem::exists(Data(kPendingOperatorEventsFile)));
  EXPECT_EQ(test::EventCodes(dayFile), (std::vector<int>{kEventLogin, kEventLogout}));
  EXPECT_TRUE(m_login.WriteOperatorEvent(kEventLogin));
  EXPECT_EQ(test::EventCodes(dayFile), (std::vector<int>{kEventLogin, kEventLogout, kEventLogin}));
  EXPECT_EQ(m_messages.Texts().size(), 4u);
}

// A logout kept at the close is written by the next start's target on the same queue.
TEST_F(OperatorEventsOnAFullDisk, ALogoutKeptAtTheCloseIsWrittenByTheNextStart) {
  ASSERT_TRUE(m_disk->Fill());
  EXPECT_TRUE(m_login.WriteOperatorEvent(kEventLogout));
  m_disk->Empty();
  test::BareRecordStore nextStore;
  RecordStoreEventTarget next{nextStore};
  next.SetPendingFile(wxString::FromUTF8(Data(kPendingOperatorEventsFile)));
  next.SetEventFolder(wxString::FromUTF8(Disk("")));
  EXPECT_EQ(next.PendingCount(), 1u);
  next.WritePendingEvents();
  EXPECT_EQ(next.PendingCount(), 0u);
  EXPECT_EQ(test::EventCodes(Disk("20250203.msg")), (std::vector<int>{kEventLogout}));
}

}  // namespace
}  // namespace vigil
