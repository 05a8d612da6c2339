// The alarm and mailbox mails of a live event, sent with the stored account through the
// SMTP library to a real SMTP server (aiosmtpd on loopback) with STARTTLS and AUTH.
#include "shell/mail/alarm_mail.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "shell/mail/mail_sender.h"
#include "shell_fixture.h"
#include "smtp_peer.h"
#include "test_ca.h"

#include <array>

namespace vigil {
namespace {

// A row of an alarm: number, time, station, event, card, user, department, door,
// mark, remark (columns 0 to 9) and an unused last column.
const std::array<wxString, 11> kRow = {"17",
                                       "08:15:02",
                                       "Node 3",
                                       "x",
                                       "0001234567",
                                       wxString::FromUTF8("陳美玲"),
                                       "Security",
                                       "Gate 2",
                                       "Alarm",
                                       "Forced open",
                                       ""};

// Fixture whose account is complete except for the port and the recipients. A test starts a peer,
// copies its port into nHostPort, sets Mailto and Ccto if it builds alarm mails, and then hands
// the account to the mail functions. Tests that send nothing leave the port alone.
class EventMails : public test::ShellFolders {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    m_ca = &test::TestCa::Get();
    // Comes before the stores below, so that resetting the record cannot undo them.
    ResetMailAccount(m_account);
    StoreU16Field(m_account.HostName, "localhost");
    StoreU16Field(m_account.UserName, "joe");
    StoreU16Field(m_account.Password, "s3cret");
    StoreU16Field(m_account.MailFrom, "alarm@site.test");
    m_account.dwOptions = kMailOptionStartTls;
  }

  // The login given here must match the UserName and Password stored in SetUp, or the sending
  // tests are refused. Needs m_ca, so call it only after SetUp.
  test::SmtpPeer StartTlsPeer() {
    return test::SmtpPeer({"--mode", "starttls", "--cert", m_ca->serverCert, "--key",
                           m_ca->serverKey, "--auth", "joe:s3cret"});
  }

  // Not owned: points at the object that TestCa::Get() returns, and is null until SetUp runs.
  const test::TestCa* m_ca = nullptr;
  MailAccountRecord m_account;
};

TEST_F(EventMails, TextsFollowTheRowColumns) {
  // The year is passed as two digits (26 gives 2026), and month and day are padded to two. Only
  // columns 1, 2, 4, 8 and 9 appear.
  EXPECT_EQ(EventMailText(26, 3, 9, kRow),
            wxString::FromUTF8("2026-03-09 08:15:02,Node 3,0001234567,Alarm,Forced open"));
  // The notice takes columns 1 to 9 in order, puts the area after the time and ends with a line
  // break.
  EXPECT_EQ(
      EventNoticeText(26, 3, 9, 4, kRow),
      wxString::FromUTF8("2026-03-09 08:15:02 Area:4,Node 3,x,0001234567,陳美玲,Security,Gate 2,"
                         "Alarm,Forced open\r\n"));
  // Columns left empty add neither text nor comma: after the area comes "y," at once, and with no
  // remark there is no line break either.
  std::array<wxString, 11> sparse;
  sparse[1] = "09:00:00";
  sparse[3] = "y";
  EXPECT_EQ(EventNoticeText(5, 12, 31, 0, sparse), "2005-12-31 09:00:00 Area:0,y,");
}

// With a main address, the copy address rides on the same mail; without one, it becomes the
// recipient itself. Each extra address gets its own mail without a copy, in key order, and unset
// CcExt keys give none.
TEST_F(EventMails, AlarmRecipientsAreTheAccountsThenTheExtraAddresses) {
  struct Case {
    const char* sendTo;
    const char* copyTo;
    std::vector<std::pair<std::string, std::string>> expected;  // recipient, copy
  };
  AppProfile().WriteProfileString("Email", "CcExt05", "night@site.test");
  AppProfile().WriteProfileString("Email", "CcExt19", "chief@site.test");
  for (const Case& c :
       {Case{"guard@site.test",
             "deputy@site.test",
             {{"guard@site.test", "deputy@site.test"},
              {"night@site.test", ""},
              {"chief@site.test", ""}}},
        Case{"",
             "deputy@site.test",
             {{"deputy@site.test", ""}, {"night@site.test", ""}, {"chief@site.test", ""}}},
        Case{"", "", {{"night@site.test", ""}, {"chief@site.test", ""}}}}) {
    // Both fields are written in each pass, even with "", so that no address of the previous case
    // remains.
    StoreU16Field(m_account.Mailto, c.sendTo);
    StoreU16Field(m_account.Ccto, c.copyTo);
    const auto mails = AlarmMails(m_account, AppProfile(), "text");
    std::vector<std::pair<std::string, std::string>> got;
    for (const MailMessage& mail : mails) {
      EXPECT_EQ(mail.subject, "Archives access control system alarm");
      EXPECT_TRUE(mail.attachment.empty());
      got.emplace_back(mail.recipient.utf8_string(), mail.copyTo.utf8_string());
    }
    EXPECT_EQ(got, c.expected) << c.sendTo << "/" << c.copyTo;
  }
}

TEST_F(EventMails, MailboxMailGoesToTheMailboxAddressOnly) {
  EXPECT_FALSE(MailboxMail(AppProfile(), 3, 1, "text").has_value());
  // The arguments 3 and 1 form the key "00301". The pair 3 and 2 has no entry, so it yields no
  // mail instead of borrowing this address.
  AppProfile().WriteProfileString("Mailbox email Address", "00301", "tenant@site.test");
  const auto mail = MailboxMail(AppProfile(), 3, 1, "text");
  ASSERT_TRUE(mail.has_value());
  EXPECT_EQ(mail->recipient, "tenant@site.test");
  EXPECT_EQ(mail->subject, "New Letter in Mailbox !");
  EXPECT_FALSE(MailboxMail(AppProfile(), 3, 2, "text").has_value());
}

TEST_F(EventMails, AlarmMailsReachTheServerOverStartTlsWithLogin) {
  test::SmtpPeer peer = StartTlsPeer();
  m_account.nHostPort = peer.Port();
  StoreU16Field(m_account.Mailto, "guard@site.test");
  StoreU16Field(m_account.Ccto, "deputy@site.test");
  AppProfile().WriteProfileString("Email", "CcExt05", "night@site.test");
  const wxString text = EventMailText(26, 3, 9, kRow);
  for (const MailMessage& mail : AlarmMails(m_account, AppProfile(), text)) {
    wxString error;
    EXPECT_EQ(SubmitMail(m_account, mail, error), 0) << error;
  }
  // Two mails, two logins: each SubmitMail call authenticates anew.
  EXPECT_EQ(peer.AuthLog(), "LOGIN ok\nLOGIN ok\n");
  // An envelope lists the sender, then the recipient, then the copy address if there is one.
  EXPECT_EQ(peer.Envelope(1), "alarm@site.test\nguard@site.test\ndeputy@site.test\n");
  EXPECT_EQ(peer.Envelope(2), "alarm@site.test\nnight@site.test\n");
  const std::string message = peer.Message(1);
  EXPECT_NE(message.find("Subject: Archives access control system alarm\r\n"), std::string::npos)
      << message;
  EXPECT_NE(message.find("Content-Transfer-Encoding: 8bit"), std::string::npos) << message;
  // The text can be searched for as it stands because the body is sent as 8bit, not as base64 or
  // quoted-printable.
  EXPECT_NE(message.find(text.utf8_string()), std::string::npos) << message;
  EXPECT_EQ(message.find("Bcc:"), std::string::npos);
}

TEST_F(EventMails, RefusedLoginGivesTheLibrarysReasonAndSendsNothing) {
  test::SmtpPeer peer = StartTlsPeer();
  m_account.nHostPort = peer.Port();
  // Replaces the password from SetUp, while the peer still expects "s3cret".
  StoreU16Field(m_account.Password, "wrong");
  wxString error;
  EXPECT_EQ(SubmitMail(m_account, {kAlarmMailSubject, "text", "guard@site.test", "", ""}, error),
            kMailSendFailed);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(peer.AuthLog(), "LOGIN refused\n");
  EXPECT_TRUE(peer.Message(1).empty());
}

TEST_F(EventMails, ServerWithoutStartTlsIsRefusedBeforeTheLogin) {
  // This peer would take a login in clear, so the empty AuthLog below shows that the client itself
  // held the password back when STARTTLS was not offered.
  test::SmtpPeer peer({"--mode", "plain", "--auth", "joe:s3cret", "--auth-in-clear"});
  m_account.nHostPort = peer.Port();
  wxString error;
  EXPECT_EQ(SubmitMail(m_account, {kAlarmMailSubject, "text", "guard@site.test", "", ""}, error),
            kMailSendFailed);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(peer.AuthLog(), "");
}

}  // namespace
}  // namespace vigil
