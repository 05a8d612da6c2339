// The trace file (SmtpEnableTrace): a line after each socket call with its result, the
// TLS channel's buffers with their hex dump, and the failures to build TLS credentials.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "mailsend.h"
#include "mailsend_fixture.h"
#include "scripted_server.h"
#include "test_ca.h"
#include "test_support.h"

namespace vigil::test {
namespace {

class TraceTest : public MailsendTest {
 protected:
  void SetUp() override {
    TestCa::Get();
    MailsendTest::SetUp();
  }
  // The trace written while `run` ran, with the trace switched on with `flags`.
  template <typename F>
  std::string Traced(uint32_t flags, F&& run) {
    const std::string file = dir.File("trace" + std::to_string(++count) + ".log");
    EXPECT_EQ(SmtpEnableTraceA(file.c_str(), flags), 1);
    run();
    EXPECT_EQ(SmtpDisableTrace(), 1);
    return ReadFileBytes(file);
  }
  TempDir dir;
  int count = 0;
};

// Greeting, EHLO with STARTTLS (and AUTH PLAIN once in TLS), then 250 to everything.
ScriptedServer::Script TlsServer(bool askForCertificate = false) {
  return [askForCertificate](ScriptedConnection& c) {
    c.Send("220 fake.test ready\r\n");
    c.ReadLine();  // EHLO
    c.Send(EhloReply({"STARTTLS"}));
    c.ReadLine();  // STARTTLS
    c.Send("220 go ahead\r\n");
    if (!(askForCertificate ? c.StartTlsAskingForCertificate() : c.StartTls())) return;
    c.ReadLine();  // EHLO again
    c.Send(EhloReply({"AUTH PLAIN"}));
    for (;;) {
      const std::string line = c.ReadLine();
      if (c.Closed()) return;
      const std::string verb = line.substr(0, line.find(' '));
      c.Send(verb == "AUTH" ? "235 ok\r\n" : verb == "QUIT" ? "221 bye\r\n" : "250 ok\r\n");
    }
  };
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(TraceTest, EverySocketCallIsTracedWithItsResult) {
  ScriptedServer server(Responder([](const std::string& line) {
    return BasicAnswer(line, EhloReply({"SIZE 1000"}));
  }));
  const std::string trace = Traced(TRACE_INFO, [&] {
    const HCLIENT h = SmtpConnectA("127.0.0.1", server.Port(), 5, SMTP_OPTION_EXTENDED, nullptr,
                                   nullptr);
    ASSERT_NE(h, INVALID_CLIENT);
    EXPECT_EQ(SmtpCommandA(h, "NOOP", nullptr), 250);
    SmtpDisconnect(h);
  });
  const char* expected[] = {
      "getaddrinfo(127.0.0.1) returned 0",
      "socket(2, 1, 6) returned ",
      "connect(",
      "getsockopt(",
      "getsockname(",  // the local name for EHLO
      "send(",
      "recv(",
      "closesocket(",
  };
  for (const char* line : expected) EXPECT_TRUE(Contains(trace, line)) << line << "\n" << trace;
  EXPECT_TRUE(Contains(trace, ", 6, 0) returned 6\n")) << "NOOP CR LF sent\n" << trace;
}

// Each buffer that goes through TLS is traced with its plain length and, when the trace
// asks for hex dumps, a dump of the plain bytes; the login's bytes are never dumped.
TEST_F(TraceTest, TlsBuffersAreTracedWithTheirDump) {
  const struct {
    const char* name;
    uint32_t flags;
    bool dumped;
  } cases[] = {{"lines only", TRACE_INFO, false}, {"with hex dumps", TRACE_HEXDUMP, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server(TlsServer());
    const std::string trace = Traced(c.flags, [&] {
      const HCLIENT h = SmtpConnectA("127.0.0.1", server.Port(), 5,
                                     SMTP_OPTION_EXTENDED | SMTP_OPTION_SECURE, "client.test",
                                     nullptr);
      ASSERT_NE(h, INVALID_CLIENT) << std::hex << SmtpGetLastError();
      EXPECT_EQ(SmtpAuthenticateA(h, SMTP_AUTH_PLAIN, "joe", "secret"), 235);
      EXPECT_EQ(SmtpCommandA(h, "NOOP", nullptr), 250);
      SmtpDisconnect(h);
    });
    // "EHLO client.test" CR LF in TLS: 18 bytes.
    EXPECT_TRUE(Contains(trace, "encrypted buffer of 18 bytes\n")) << trace;
    EXPECT_TRUE(Contains(trace, "decrypted buffer of ")) << trace;
    const std::string dumpOfEhlo = "45 48 4c 4f 20 63 6c 69 65 6e 74 2e 74 65 73 74";
    EXPECT_EQ(Contains(trace, dumpOfEhlo), c.dumped) << trace;
    EXPECT_EQ(Contains(trace, "bytes of credentials not shown"), c.dumped) << trace;
    // AUTH PLAIN's text is the base64 of NUL joe NUL secret.
    EXPECT_FALSE(Contains(trace, "41 55 54 48 20 50 4c 41 49 4e 20 41 47")) << "AUTH dumped\n" << trace;
    EXPECT_FALSE(Contains(trace, "AGpvZQBzZWNyZXQ")) << trace;
  }
}

// A client certificate that cannot be used (no private key in its file), and a server
// that asks for a certificate the credentials do not name, are traced as failures to
// acquire credentials, with OpenSSL's error as the status, and leave
// QZ_ERROR_SECURITY_CREDENTIALS as the last error (the second one although the connect
// goes on without a certificate).
TEST_F(TraceTest, CredentialFailuresAreTraced) {
  const TestCa& ca = TestCa::Get();
  const std::string pfx = dir.File("nokey.pfx");
  ASSERT_EQ(std::system(("openssl pkcs12 -export -nokeys -in " + ca.serverCert + " -out " + pfx +
                         " -passout pass: >/dev/null 2>&1").c_str()),
            0);
  {
    ScriptedServer server(TlsServer());
    SECURITYCREDENTIALSA* credentials = nullptr;
    ASSERT_EQ(SmtpCreateSecurityCredentialsA(SECURITY_PROTOCOL_DEFAULT, 0, nullptr, nullptr,
                                             pfx.c_str(), "localhost", nullptr, &credentials),
              1);
    const std::string trace = Traced(TRACE_INFO, [&] {
      EXPECT_EQ(SmtpConnectA("127.0.0.1", server.Port(), 5,
                             SMTP_OPTION_EXTENDED | SMTP_OPTION_SECURE, "client.test",
                             credentials),
                INVALID_CLIENT);
      EXPECT_EQ(SmtpGetLastError(), QZ_ERROR_SECURITY_CREDENTIALS);
    });
    SmtpDeleteSecurityCredentialsA(&credentials);
    EXPECT_TRUE(Contains(trace, "[1] unable to acquire credentials handle, status 0x")) << trace;
  }
  {
    ScriptedServer server(TlsServer(true));
    const std::string trace = Traced(TRACE_INFO, [&] {
      SmtpSetLastError(0);
      const HCLIENT h = SmtpConnectA("127.0.0.1", server.Port(), 5,
                                     SMTP_OPTION_EXTENDED | SMTP_OPTION_SECURE, "client.test",
                                     nullptr);
      ASSERT_NE(h, INVALID_CLIENT) << std::hex << SmtpGetLastError();  // goes on without one
      EXPECT_EQ(SmtpGetLastError(), QZ_ERROR_SECURITY_CREDENTIALS);
      SmtpDisconnect(h);
    });
    EXPECT_TRUE(Contains(trace, "[1] unable to acquire new credentials, status 0x")) << trace;
  }
}

}  // namespace
}  // namespace vigil::test
