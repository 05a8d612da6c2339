// Connecting through an international host name: the library looks the name up, and
// checks the server's certificate, by its ASCII form. No name server here knows such a
// name, so the test program's resolver looks that ASCII form up as 127.0.0.1 and
// records every name it is handed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mailsend.h"
#include "mailsend_fixture.h"
#include "resolver_spy.h"
#include "scripted_server.h"
#include "test_ca.h"

namespace vigil::test {
namespace {

using Names = std::vector<std::string>;
const std::string kAsciiName = "xn--bcher-kva.example";

class InternationalHostTest : public MailsendTest {
 protected:
  void SetUp() override {
    TestCa::Get();
    MailsendTest::SetUp();
    resolver_spy::Reset();
    resolver_spy::SetAlias(kAsciiName, "127.0.0.1");
  }
  void TearDown() override {
    resolver_spy::Reset();
    MailsendTest::TearDown();
  }
};

TEST_F(InternationalHostTest, ConnectsThroughTheAsciiFormOfTheName) {
  const struct {
    const char* what;
    std::function<HCLIENT(int port)> connect;
  } cases[] = {
      {"UTF-8", [](int port) {
         return SmtpConnectA("B\xc3\x9c" "cher.example", port, 5, 0, "client.test", nullptr);
       }},
      {"UTF-16", [](int port) {
         return SmtpConnectW(u"b\u00fccher.example.", port, 5, 0, u"client.test", nullptr);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    resolver_spy::SetAlias(kAsciiName, "127.0.0.1");
    ScriptedServer server(Responder([](const std::string& l) { return BasicAnswer(l, ""); }));
    const HCLIENT h = c.connect(server.Port());
    ASSERT_NE(h, INVALID_CLIENT) << std::hex << SmtpGetLastError();
    EXPECT_EQ(server.Lines(0), (Names{"HELO client.test"}));
    EXPECT_EQ(resolver_spy::NamesAsked(), (Names{kAsciiName}));
    EXPECT_EQ(SmtpDisconnect(h), 0);
    resolver_spy::Reset();
  }
}

// The certificate names the server by the ASCII form; a check against the name as the
// caller wrote it would fail.
TEST_F(InternationalHostTest, TheServerCertificateIsCheckedAgainstTheAsciiForm) {
  const TestCa& ca = TestCa::Get();
  ScriptedServer server([&ca](ScriptedConnection& c) {
    c.Send("220 fake.test ready\r\n");
    c.ReadLine();  // EHLO
    c.Send(EhloReply({"STARTTLS"}));
    c.ReadLine();  // STARTTLS
    c.Send("220 go ahead\r\n");
    if (!c.StartTls(ca.idnCert, ca.idnKey)) return;
    c.ReadLine();  // EHLO again
    c.Send(EhloReply({"SIZE 1000"}));
    c.ReadLine();  // QUIT
    c.Send("221 bye\r\n");
  });
  const HCLIENT h = SmtpConnectA("b\xc3\xbc" "cher.example", server.Port(), 5, SMTP_OPTION_SECURE,
                                 "client.test", nullptr);
  ASSERT_NE(h, INVALID_CLIENT) << std::hex << SmtpGetLastError();
  SECURITYINFOA info{};
  info.dwSize = SECURITYINFO_SIZE;
  ASSERT_EQ(SmtpGetSecurityInformationA(h, &info), 1);
  EXPECT_EQ(info.dwCertStatus, static_cast<uint32_t>(SECURITY_CERTIFICATE_VALID));
  SmtpDisconnect(h);
}

TEST_F(InternationalHostTest, NamesWithoutAnAsciiFormNeverReachTheResolver) {
  const char* const names[] = {
      "b\xfc" "cher.example",          // Latin-1, not UTF-8
      "\xf0\x9f\x98\x80.example",      // a character no host name may hold
      "\xef\xbc\xbfmail.example",      // maps onto '_'
  };
  for (const char* name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(SmtpConnectA(name, 25, 5, 0, "client.test", nullptr), INVALID_CLIENT);
    EXPECT_EQ(SmtpGetLastError(), QZ_ERROR_INVALID_HOSTNAME);
  }
  EXPECT_TRUE(resolver_spy::NamesAsked().empty());
}

}  // namespace
}  // namespace vigil::test
