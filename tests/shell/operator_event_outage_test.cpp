// Operator events while the database cannot be reached: the queue file, and login and
// logout events across a restart of a MariaDB server of this program's own.
#include "datastore/client_record_store.h"
#include "platform/profile.h"
#include "private_mariadb.h"
#include "scratch_db.h"
#include "shell/operator_event.h"
#include "shell/pending_operator_events.h"
#include "shell/store_event_target.h"
#include "shell_fixture.h"
#include "bare_record_store.h"

#include <filesystem>
#include <memory>

namespace vigil {
namespace {

// Gives a record whose LOG_CODE is its number and whose other fields, apart from the length, are
// zero, so the codes read back from a queue file show which records are there and in what order.
EventRecord Numbered(uint8_t n) {
  EventRecord r{};
  r.LOG_LEN = kOperatorEventLength;
  r.LOG_CODE = n;
  return r;
}


// Takes one queue through a torn file, a write-out that stops halfway and one that empties it,
// each step starting from the file the step before left.
TEST(PendingOperatorEvents, KeepsInOrderAndWritesOutUntilAWriteFails) {
  test::TempDir dir;
  const std::string path = dir.File("queue");
  PendingOperatorEvents queue;
  queue.SetPath(wxString::FromUTF8(path));
  int error = 0;
  ASSERT_TRUE(queue.Keep(Numbered(1), &error));
  ASSERT_TRUE(queue.Keep(Numbered(2), &error));
  // A record cut short (a crash while keeping it) is dropped, not taken as a shift.
  test::WriteFileBytes(path, test::ReadFileBytes(path) + std::string(37, '\x07'));
  // Setting the same path again makes the queue take up the file as it now stands: two whole
  // records count, the 37 stray bytes do not.
  queue.SetPath(wxString::FromUTF8(path));
  EXPECT_EQ(queue.Count(), 2u);
  // The next record has to start on a record boundary. Had the 37 bytes stayed in front of it, the
  // file would be longer than three records and the third code would be read from the wrong
  // offset.
  ASSERT_TRUE(queue.Keep(Numbered(3), &error));
  EXPECT_EQ(test::EventCodes(path), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(std::filesystem::file_size(path), 3 * sizeof(EventRecord));

  std::vector<int> written;
  // Refuses record 2, so the write-out stops there. Record 3 must not be tried, or it would
  // overtake the one before it.
  const auto writeUntilTwo = [&written](const EventRecord& r) {
    if (r.LOG_CODE == 2) return false;
    written.push_back(r.LOG_CODE);
    return true;
  };
  // The result counts the records handed over, here only record 1. A refusal by the callback is no
  // error of the queue file, so error stays 0, and the file is left with 2 and 3.
  EXPECT_EQ(queue.WriteOut(writeUntilTwo, &error), 1u);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(queue.Count(), 2u);
  EXPECT_EQ(test::EventCodes(path), (std::vector<int>{2, 3}));

  const auto writeAll = [&written](const EventRecord& r) {
    written.push_back(r.LOG_CODE);
    return true;
  };
  // The second pass begins at record 2. As both callbacks add to the same vector, {1, 2, 3} shows
  // that nothing was written twice or skipped.
  EXPECT_EQ(queue.WriteOut(writeAll, &error), 2u);
  EXPECT_EQ(written, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(queue.Count(), 0u);
  // An emptied queue leaves no file behind, not even one of zero length.
  EXPECT_FALSE(std::filesystem::exists(path));
}

// A record that could not be saved must not be counted as pending: the false result and the error
// code are all the caller has to learn that the event was not kept.
TEST(PendingOperatorEvents, QueueThatCannotBeWrittenIsAFailure) {
  test::TempDir dir;
  PendingOperatorEvents queue;
  queue.SetPath(wxString::FromUTF8(test::BlockedFolder(dir) + "queue"));
  int error = 0;
  EXPECT_FALSE(queue.Keep(Numbered(1), &error));
  EXPECT_NE(error, 0);
  EXPECT_EQ(queue.Count(), 0u);
}

// The test only inserts events: the store runs no start-up.
using EventOnlyStore = test::BareRecordStore;

// One server is shared by the whole suite, while the database, store and target are new for each
// test. m_target is built on m_store, so m_store has to be declared before it.
class OperatorEventsInOutage : public test::ShellFolders {
 protected:
  static void SetUpTestSuite() { server = std::make_unique<test::PrivateMariaDb>(); }
  static void TearDownTestSuite() { server.reset(); }

  void SetUp() override {
    ShellFolders::SetUp();
    ASSERT_TRUE(server->Ready()) << server->LastOutput();
    m_db = std::make_unique<test::ShellScratchDb>();
    // The connection takes its time from m_now, so a reconnect back-off runs out only when a test
    // moves m_now on, with no real waiting.
    m_store.m_odbc.SetTickSource([this] { return m_now; });
    ASSERT_TRUE(m_db->Connect(m_store.m_odbc));
    m_store.m_bDbMode = 1;
    m_target.SetPendingFile(QueuePath());
    m_login.SetEventStore(&m_target);
    m_login.SetClock([] { return wxDateTime(3, wxDateTime::Feb, 2025, 9, 5, 7); });
    m_login.SetAccount(3, "mei", "pw", 10, 1);
    m_login.m_nCurUser = 3;
  }
  // A test may end with the server stopped, and the next SetUp requires it to be ready, so it is
  // started again here.
  void TearDown() override { server->Start(); }

  wxString QueuePath() const { return wxString::FromUTF8(Data(kPendingOperatorEventsFile)); }
  std::vector<std::vector<wxString>> StoredCodes() {
    return m_db->Rows("SELECT LOG_CODE FROM Eventlog ORDER BY REC_INDEX;");
  }
  // Counts messages, not occurrences: a text that holds the part twice still adds one.
  size_t MessagesContaining(const std::string& part) const {
    size_t n = 0;
    for (const std::string& text : m_messages.Texts()) n += text.find(part) != std::string::npos;
    return n;
  }

  static std::unique_ptr<test::PrivateMariaDb> server;
  uint64_t m_now = 1000;
  std::unique_ptr<test::ShellScratchDb> m_db;
  EventOnlyStore m_store;
  RecordStoreEventTarget m_target{m_store};
};

std::unique_ptr<test::PrivateMariaDb> OperatorEventsInOutage::server;

using Rows = std::vector<std::vector<wxString>>;

// The lost connection is announced once, by the first event that meets it, while both events get a
// message of their own naming the queue file. WriteOperatorEvent gives true for them, since a kept
// event counts as taken.
TEST_F(OperatorEventsInOutage, EventsOfTheOutageAreKeptAndWrittenInOrderWhenItIsBack) {
  ASSERT_TRUE(m_login.WriteOperatorEvent(kEventLogin));
  ASSERT_TRUE(server->Stop()) << server->LastOutput();

  EXPECT_TRUE(m_login.WriteOperatorEvent(kEventLogout));
  EXPECT_TRUE(m_login.WriteOperatorEvent(kEventDoorOpen, 1, 2, 3, 0));
  EXPECT_EQ(m_target.PendingCount(), 2u);
  EXPECT_EQ(MessagesContaining("was lost"), 1u);
  EXPECT_EQ(MessagesContaining("(logout, 09:05:07) could not be written"), 1u);
  EXPECT_EQ(MessagesContaining("(door open, 09:05:07) could not be written"), 1u);
  EXPECT_EQ(MessagesContaining(Data(kPendingOperatorEventsFile)), 2u);
  const size_t shown = m_messages.Texts().size();

  // Ticks while the database is down try quietly, after the back-off.
  m_now += 1000;
  m_target.RetryPendingEvents();
  EXPECT_EQ(m_messages.Texts().size(), shown);
  EXPECT_EQ(m_target.PendingCount(), 2u);

  ASSERT_TRUE(server->Start()) << server->LastOutput();
  // The clock goes from 2000 to 4000 here. The retry at 2000 failed, so the connection has to be
  // let past a new back-off before it tries the server again.
  m_now += 2000;
  m_target.RetryPendingEvents();
  EXPECT_EQ(m_target.PendingCount(), 0u);
  EXPECT_EQ(MessagesContaining("(data source \"VigilTest\") is back."), 1u);
  EXPECT_FALSE(std::filesystem::exists(Data(kPendingOperatorEventsFile)));
  // A later event goes straight in, after the kept ones.
  EXPECT_TRUE(m_login.WriteOperatorEvent(kEventLogin));
  // The first 20 was stored before the outage, 21 and 24 come from the queue, and the last 20 was
  // written after it was emptied.
  EXPECT_EQ(StoredCodes(), (Rows{{"20"}, {"21"}, {"24"}, {"20"}}));
}

// Only the queue file links the two runs: the second store and target know nothing of the first.
// The count is already 1 once the path is set, before anything is written.
TEST_F(OperatorEventsInOutage, LogoutAtCloseDuringTheOutageIsWrittenByTheNextStart) {
  ASSERT_TRUE(server->Stop()) << server->LastOutput();
  m_store.m_odbc.ReconnectWithoutDelay();
  EXPECT_TRUE(m_login.WriteOperatorEvent(kEventLogout));
  EXPECT_EQ(m_target.PendingCount(), 1u);
  m_store.m_odbc.Close();
  ASSERT_TRUE(server->Start()) << server->LastOutput();

  // The next run: a new connection and a target on the same queue file.
  EventOnlyStore nextStore;
  ASSERT_TRUE(m_db->Connect(nextStore.m_odbc));
  nextStore.m_bDbMode = 1;
  RecordStoreEventTarget nextTarget{nextStore};
  nextTarget.SetPendingFile(QueuePath());
  EXPECT_EQ(nextTarget.PendingCount(), 1u);
  nextTarget.WritePendingEvents();
  EXPECT_EQ(nextTarget.PendingCount(), 0u);
  EXPECT_EQ(StoredCodes(), (Rows{{"21"}}));
}

// m_now stands still in this test, so the back-off begun by the failed login never runs out by
// itself. The logout's own write first brings in the kept login, which gives 20 before 21 without
// a separate retry.
TEST_F(OperatorEventsInOutage, LogoutAtCloseAfterTheOutageGoesStraightIn) {
  ASSERT_TRUE(server->Stop()) << server->LastOutput();
  EXPECT_TRUE(m_login.WriteOperatorEvent(kEventLogin));
  ASSERT_TRUE(server->Start()) << server->LastOutput();
  // Closing within the back-off: the close does not wait for it.
  m_store.m_odbc.ReconnectWithoutDelay();
  EXPECT_TRUE(m_login.WriteOperatorEvent(kEventLogout));
  EXPECT_EQ(m_target.PendingCount(), 0u);
  EXPECT_EQ(StoredCodes(), (Rows{{"20"}, {"21"}}));
}

// Here the connection comes back but the insert fails, because the table has been renamed. The
// kept event must stay in the queue through that, and a timer that retries must not show the same
// message again and again.
TEST_F(OperatorEventsInOutage, KeptEventsTheTableRefusesAreReportedOnceNotEveryTick) {
  ASSERT_TRUE(server->Stop()) << server->LastOutput();
  EXPECT_TRUE(m_login.WriteOperatorEvent(kEventLogout));
  ASSERT_TRUE(server->Start()) << server->LastOutput();
  m_db->Exec("RENAME TABLE Eventlog TO Eventlog_away");
  m_now += 1000;
  m_target.RetryPendingEvents();
  const size_t shown = m_messages.Texts().size();
  EXPECT_EQ(MessagesContaining("Eventlog' doesn't exist"), 1u) << "the driver's text once";
  m_target.RetryPendingEvents();
  m_target.RetryPendingEvents();
  EXPECT_EQ(m_messages.Texts().size(), shown) << "not again at every tick";

  // A new event tries the kept ones again and waits behind them.
  EXPECT_TRUE(m_login.WriteOperatorEvent(kEventLogin));
  EXPECT_EQ(MessagesContaining("(login, 09:05:07) could not be written to \"Eventlog\": events "
                               "kept earlier could not be written either"),
            1u);
  EXPECT_EQ(m_target.PendingCount(), 2u);
  m_db->Exec("RENAME TABLE Eventlog_away TO Eventlog");
  // With the table back under its name, one call writes both, the logout (21) before the login
  // (20).
  m_target.WritePendingEvents();
  EXPECT_EQ(m_target.PendingCount(), 0u);
  EXPECT_EQ(StoredCodes(), (Rows{{"21"}, {"20"}}));
}

// With the server up and nothing queued, a refused insert is not put in the queue: the caller gets
// false and the count stays 0. This differs from the test above, where an earlier kept event made
// the new one wait.
TEST_F(OperatorEventsInOutage, OtherInsertFailuresAreReportedNotKept) {
  m_db->Exec("DROP TABLE Eventlog");
  EXPECT_FALSE(m_login.WriteOperatorEvent(kEventDoorClose, 1, 1, 0, 0));
  EXPECT_EQ(m_target.PendingCount(), 0u);
  EXPECT_EQ(MessagesContaining("Eventlog"), 1u) << "the driver's text once";
}

}  // namespace
}  // namespace vigil
