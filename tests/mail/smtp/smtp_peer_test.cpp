// Whole submissions against a real SMTP server (aiosmtpd on loopback): plain, STARTTLS
// and implicit TLS, AUTH LOGIN and PLAIN, refused certificates and a server that does
// not offer STARTTLS; the server must receive exactly the composed message.
#include <gtest/gtest.h>

#include <mutex>
#include <unistd.h>
#include <vector>

#include "expected_message.h"
#include "mailsend.h"
#include "mailsend_fixture.h"
#include "smtp_peer.h"
#include "test_ca.h"

namespace vigil::test {
namespace {

// A fixed date, given both to the submission and to the expected message, so the two can be
// compared byte for byte.
constexpr char kDate[] = "Tue, 01 Dec 2026 10:20:30 +0800";
// The second line starts with a dot, so an exact match also shows that the dot doubled for the
// transfer is single again on arrival.
constexpr char kText[] = "Door 3 forced open.\r\n.leading dot line\r\nlast line\r\n";

// Fixture that submits one fixed message with varying port, options and login, and composes the
// same message independently for comparison.
class PeerTest : public MailsendTest {
 protected:
  void SetUp() override {
    ca_ = &TestCa::Get();
    MailsendTest::SetUp();
  }

  // Returns the library's result unchanged: 0 on success, SMTP_ERROR otherwise, with the reason in
  // SmtpGetLastError. A null user and password submit without a login.
  int32_t Submit(int port, uint32_t options, const char* user, const char* password) {
    SMTPSERVERA server{"127.0.0.1", user, password, port, 5, options, 0};
    SMTPMESSAGEEXA message{};
    message.dwSize = SMTPMESSAGEEX_SIZE;
    message.lpszFrom = "Vigil Alarm <alarm@site.test>";
    message.lpszTo = "guard@site.test";
    message.lpszBcc = "chief@site.test";
    message.lpszDate = kDate;
    message.lpszSubject = "Alarm";
    message.lpszText = kText;
    return SmtpSubmitMessageExA(&server, &message, 0, nullptr, 0);
  }

  // Takes no Bcc argument, so a received message equal to this one has no trace of the hidden
  // recipient.
  std::string Expected() const {
    return ComposeExpected("Vigil Alarm <alarm@site.test>", "guard@site.test", "Alarm", kText,
                           kDate);
  }

  // Not owned; null until SetUp has run.
  const TestCa* ca_ = nullptr;
};

TEST_F(PeerTest, PlainSubmissionArrivesExactlyAsComposed) {
  SmtpPeer peer({"--mode", "plain"});
  ASSERT_EQ(Submit(peer.Port(), SMTP_OPTION_EXTENDED, nullptr, nullptr), 0)
      << std::hex << SmtpGetLastError();
  const std::string expected = Expected();
  // Message returns an empty string when nothing arrived, so an empty expectation would make the
  // next comparison pass for nothing.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(peer.Message(1), expected);
  // The envelope has bare addresses although the sender was given with a display name, and the Bcc
  // recipient follows the visible one.
  EXPECT_EQ(peer.Envelope(1), "alarm@site.test\nguard@site.test\nchief@site.test\n");
  EXPECT_EQ(peer.Message(1).find("chief@site.test"), std::string::npos);  // Bcc stays hidden
}

TEST_F(PeerTest, StarttlsSubmissionLogsInInsideTls) {
  SmtpPeer peer({"--mode", "starttls", "--cert", ca_->serverCert, "--key", ca_->serverKey,
                 "--auth", "joe:s3cret"});
  ASSERT_EQ(Submit(peer.Port(), SMTP_OPTION_SECURE, "joe", "s3cret"), 0)
      << std::hex << SmtpGetLastError();
  // One line means one attempt, and the submission chose LOGIN by itself.
  EXPECT_EQ(peer.AuthLog(), "LOGIN ok\n");
  EXPECT_EQ(peer.Message(1), Expected());
}

TEST_F(PeerTest, WrongPasswordIsReportedAsAuthenticationFailure) {
  SmtpPeer peer({"--mode", "starttls", "--cert", ca_->serverCert, "--key", ca_->serverKey,
                 "--auth", "joe:s3cret"});
  EXPECT_EQ(Submit(peer.Port(), SMTP_OPTION_SECURE, "joe", "wrong"), SMTP_ERROR);
  EXPECT_EQ(SmtpGetLastError(), QZ_ERROR_AUTHENTICATION_FAILED);
  // The failed login must end the submission before a message is handed over.
  EXPECT_TRUE(peer.Message(1).empty());
}

// Uses the session calls one by one instead of a single submission, so the certificate details can
// be read before the login and the method can be chosen.
TEST_F(PeerTest, ImplicitTlsWithAuthPlainSendsTheMessageNormalised) {
  SmtpPeer peer({"--mode", "implicit", "--cert", ca_->serverCert, "--key", ca_->serverKey,
                 "--auth", "joe:s3cret"});
  const HCLIENT h = SmtpConnectA("127.0.0.1", peer.Port(), 5,
                                 SMTP_OPTION_SECURE_IMPLICIT | SMTP_OPTION_EXTENDED, nullptr,
                                 nullptr);
  ASSERT_NE(h, INVALID_CLIENT) << std::hex << SmtpGetLastError();
  SECURITYINFOA info{};
  // The size must be set before the call, which rejects a structure whose size is too small.
  info.dwSize = SECURITYINFO_SIZE;
  ASSERT_EQ(SmtpGetSecurityInformationA(h, &info), 1);
  EXPECT_EQ(info.dwCertStatus, static_cast<uint32_t>(SECURITY_CERTIFICATE_VALID));
  // Must stop here on null, since the next line builds a string from the pointer.
  ASSERT_NE(info.lpszCertSubject, nullptr);
  EXPECT_NE(std::string(info.lpszCertSubject).find("localhost"), std::string::npos);
  EXPECT_EQ(SmtpAuthenticateA(h, SMTP_AUTH_PLAIN, "joe", "s3cret"), 235);
  // Mixes a lone LF, a lone CR, a line holding just a dot, and a last line without an end. The
  // server must see CR LF throughout, the dot line intact instead of as the end of the data, and a
  // line end after "end".
  const std::string raw = "Subject: t\n\n.one\nplain\r.\r\nend";
  EXPECT_EQ(SmtpSendMessageA(h, "a@site.test", "b@site.test", raw.data(),
                             static_cast<uint32_t>(raw.size()), SMTP_MESSAGE_MEMORY),
            0);
  SmtpDisconnect(h);
  EXPECT_EQ(peer.AuthLog(), "PLAIN ok\n");
  EXPECT_EQ(peer.Message(1), "Subject: t\r\n\r\n.one\r\nplain\r\n.\r\nend\r\n");
}

// The server offers AUTH without TLS, so a client that ignored the missing STARTTLS could log in.
// The empty log shows that the login was not even tried.
TEST_F(PeerTest, SecureSubmissionToAServerWithoutStarttlsSendsNoCredentials) {
  SmtpPeer peer({"--mode", "plain", "--auth", "joe:s3cret", "--auth-in-clear"});
  EXPECT_EQ(Submit(peer.Port(), SMTP_OPTION_SECURE, "joe", "s3cret"), SMTP_ERROR);
  EXPECT_EQ(SmtpGetLastError(), QZ_ERROR_SECURITY_NOT_INITIALIZED);
  EXPECT_EQ(peer.AuthLog(), "");
  EXPECT_TRUE(peer.Message(1).empty());
}

// Runs three connections against one server: a refused submission, a bare connect, and a
// submission that accepts the certificate.
TEST_F(PeerTest, CertificateForAnotherHostIsRefusedUnlessTrusted) {
  SmtpPeer peer({"--mode", "starttls", "--cert", ca_->wrongCert, "--key", ca_->wrongKey,
                 "--auth", "joe:s3cret"});
  EXPECT_EQ(Submit(peer.Port(), SMTP_OPTION_SECURE, "joe", "s3cret"), SMTP_ERROR);
  EXPECT_EQ(SmtpGetLastError(), QZ_ERROR_SECURITY_CERTIFICATE);
  EXPECT_EQ(peer.AuthLog(), "");

  // Connecting by hand succeeds with the same certificate and merely reports the mismatch in its
  // status; the submission above is what turns it into an error.
  const HCLIENT h = SmtpConnectA("127.0.0.1", peer.Port(), 5, SMTP_OPTION_SECURE, nullptr, nullptr);
  ASSERT_NE(h, INVALID_CLIENT);
  SECURITYINFOA info{};
  info.dwSize = SECURITYINFO_SIZE;
  ASSERT_EQ(SmtpGetSecurityInformationA(h, &info), 1);
  EXPECT_EQ(info.dwCertStatus, static_cast<uint32_t>(SECURITY_CERTIFICATE_NOMATCH));
  SmtpDisconnect(h);

  ASSERT_EQ(Submit(peer.Port(), SMTP_OPTION_SECURE | SMTP_OPTION_TRUSTEDSITE, "joe", "s3cret"), 0)
      << std::hex << SmtpGetLastError();
  EXPECT_EQ(peer.AuthLog(), "LOGIN ok\n");
  // Still number 1, because the two earlier connections delivered no message.
  EXPECT_EQ(peer.Message(1), Expected());
}

// Filled by RecordEvent. The two vectors grow together, so equal indexes belong to the same
// callback.
struct EventLog {
  std::mutex lock;
  std::vector<std::pair<uint32_t, uint32_t>> events;  // event, error
  std::vector<HCLIENT> handles;
};

// The log travels through the callback's integer parameter and is cast back here, so it must
// outlive the submission.
void RecordEvent(HCLIENT h, uint32_t event, uint32_t error, uintptr_t param) {
  auto* log = reinterpret_cast<EventLog*>(param);
  std::lock_guard guard(log->lock);
  log->events.emplace_back(event, error);
  log->handles.push_back(h);
}

TEST_F(PeerTest, FailedConnectReachesTheCallbackOnceThenDisconnect) {
  const int port = test::FreeLoopbackPort();  // nothing listens there
  SMTPSERVERA server{"127.0.0.1", nullptr, nullptr, port, 5, 0, 0};
  SMTPMESSAGEA message{"a@site.test", "b@site.test", nullptr, nullptr, "s", "text", nullptr,
                       nullptr, 0, 0, 0};
  EventLog log;
  EXPECT_EQ(SmtpSubmitMessageA(&server, &message, RecordEvent, reinterpret_cast<uintptr_t>(&log)),
            SMTP_ERROR);
  EXPECT_EQ(SmtpGetLastError(), QZ_ERROR_CONNECTION_REFUSED);
  // Stops the test on another count, because the lines below index into the log.
  ASSERT_EQ(log.events.size(), 2u);
  EXPECT_EQ(log.events[0], std::make_pair(SMTP_EVENT_CONNECT, QZ_ERROR_CONNECTION_REFUSED));
  EXPECT_EQ(log.events[1], std::make_pair(SMTP_EVENT_DISCONNECT, 0u));
  // No session came into being, so the callback gets the invalid handle.
  EXPECT_EQ(log.handles[0], INVALID_CLIENT);
}

TEST_F(PeerTest, WideSubmissionCarriesUnicodeText) {
  SmtpPeer peer({"--mode", "plain"});
  SMTPSERVERW server{u"127.0.0.1", nullptr, nullptr, peer.Port(), 5, SMTP_OPTION_EXTENDED, 0};
  SMTPMESSAGEW message{u"alarm@site.test", u"guard@site.test", nullptr, nullptr,
                       u"\u8b66\u5831", u"\u9580 3 \u88ab\u5f37\u884c\u6253\u958b", nullptr,
                       nullptr, 0, 0, 0};
  ASSERT_EQ(SmtpSubmitMessageW(&server, &message, nullptr, 0), 0) << std::hex << SmtpGetLastError();
  // Looks for the start of the text as UTF-8 bytes: U+9580 becomes e9 96 80 and U+88AB becomes e8
  // a2 ab. Finding them directly also shows that the body was not sent as base64.
  EXPECT_NE(peer.Message(1).find("\xe9\x96\x80 3 \xe8\xa2\xab"), std::string::npos);
}

}  // namespace
}  // namespace vigil::test
