// The HTTP notices of live events over every event code: each record is decoded live by
// the real decoder for user 12, whose own token is stored in SQL mode on the private
// MariaDB server, and the notices go to an HTTPS server on loopback. The user's own
// notice goes out exactly for the codes that carry a user.
#include "app/live_actions/event_mail_notices.h"
#include "app/live_actions/live_actions_context.h"
#include "bare_record_store.h"
#include "datastore/records/record_token.h"
#include "event_test_data.h"
#include "eventlog/decode/event_decoder.h"
#include "eventlog/reader/event_reader.h"
#include "https_peer.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "sql_test_db.h"
#include "test_ca.h"
#include "test_support.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace vigil::test {
namespace {

// The codes that carry a user.
const std::set<int> kCodesWithUser = {4,  5,  6,  7,  8,  9,  10, 11,  12,  13,  14,  15,  18,  19,
                                      21, 22, 23, 28, 30, 33, 34, 39, 40, 48, 49, 59, 100, 108,
                                      110, 114, 115};

// Sends the notices of each live event as the program does, and nothing else.
class NoticeActions : public EventLiveActions {
 public:
  explicit NoticeActions(const LiveActionsContext& context) : m_context(context) {}
  uint8_t RequestCapture(const EventRecord&, uint64_t, const wxString&) override { return kNoSnapshot; }
  void OnEventDecoded(const LiveEvent& event) override { SendEventNotices(m_context, event); }
  void OnRowFinished(const LiveEvent&) override {}

 private:
  const LiveActionsContext& m_context;
};

class EventNotices : public InstallationTest {
 protected:
  void SetUp() override {
    InstallationTest::SetUp();
    ASSERT_TRUE(ConnectTo(store.m_odbc, db.Name()));
    ASSERT_TRUE(store.m_dbMariaDB.CheckAndUpgradeSchema(store.m_odbc));
    store.m_bDbMode = 1;
    store.m_nMaxUsers = lookup.maxUsers;
    // No token file: only the users' own tokens send anything.
    ASSERT_EQ(0, ::mkdir(dir.File("AppLine").c_str(), 0755));
    AppProfile().WriteProfileString("Files", "AppLine", wxString::FromUTF8(dir.File("AppLine") + "/"));
    LineTokenRecord token{};
    StoreU16Field(token.token, "UserToken12");
    ASSERT_TRUE(store.WriteUserLineToken(store.m_odbc, 12, token));

    context.profile = []() -> Profile& { return AppProfile(); };
    context.store = [this]() -> CClientRecordStore& { return store; };
    context.connection = [this]() -> ZOdbcConnection& { return store.m_odbc; };
    context.notifyOn = [] { return true; };
    context.reportError = [this](const wxString& text) { errors.push_back(text.utf8_string()); };
  }
  void TearDown() override { ::unsetenv("VIGIL_NOTIFY_SERVICE"); }

  ScratchDatabase db;
  BareRecordStore store;
  LiveActionsContext context;
  std::vector<std::string> errors;
};

TEST_F(EventNotices, TheUsersOwnNoticeGoesOutForTheCodesThatCarryAUser) {
  const TestCa& ca = TestCa::Get();
  HttpsPeer peer({"--cert", ca.serverCert, "--key", ca.serverKey});
  ::setenv("VIGIL_NOTIFY_SERVICE", peer.Service().c_str(), 1);
  NoticeActions actions(context);
  EventRecord record{};
  EventRowTable rows;
  CEventDecoder decoder(record, rows, lookup, settings, doc, &actions);

  int posts = 0;
  std::set<int> notified;
  for (int code = 0; code < 256; ++code) {
    record = RecordBuilder().Code(uint8_t(code)).User(12).Build();
    CopyEventPayload(record);
    decoder.DecodeEvent(decoder.m_nRowCount, uint64_t(code), true);
    for (; !peer.Body(posts + 1).empty(); ++posts) {
      notified.insert(code);
      EXPECT_NE(peer.Headers(posts + 1).find("Bearer UserToken12\n"), std::string::npos) << code;
    }
  }
  EXPECT_EQ(notified, kCodesWithUser);
  EXPECT_EQ(posts, int(kCodesWithUser.size())) << "one notice each";
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
}  // namespace vigil::test
