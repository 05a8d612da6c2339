// Sessions against a scripted server: hello negotiation, reply parsing and reply-code
// errors, the command length limit, STARTTLS, time-outs, authentication exchanges and
// message data as the server receives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <string>
#include <thread>
#include <vector>

#include "mailsend.h"
#include "mailsend_fixture.h"
#include "scripted_server.h"
#include "test_ca.h"
#include "test_support.h"

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vigil::test {
namespace {

using Lines = std::vector<std::string>;

std::string ResultString(HCLIENT h) {
  char text[8192];
  SmtpGetResultStringA(h, text, sizeof text);
  return text;
}

class SessionTest : public MailsendTest {
 protected:
  void SetUp() override {
    TestCa::Get();
    MailsendTest::SetUp();
  }
};

TEST_F(SessionTest, HelloFollowsTheOptionsAndFallsBackToHelo) {
  const struct {
    const char* name;
    uint32_t options;
    std::string ehlo;
    const char* localName;
    Lines expected;
    bool extended;
  } cases[] = {
      {"options 0 sends HELO only", 0, "", "client.test", {"HELO client.test"}, false},
      {"extended sends EHLO", SMTP_OPTION_EXTENDED, EhloReply({"SIZE 1000"}), "client.test",
       {"EHLO client.test"}, true},
      {"refused EHLO falls back", SMTP_OPTION_EXTENDED, "502 no\r\n", "client.test",
       {"EHLO client.test", "RSET", "HELO client.test"}, false},
      {"address literal", 0, "", "10.1.2.3", {"HELO [10.1.2.3]"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string ehlo = c.ehlo;
    ScriptedServer server(Responder([ehlo](const std::string& l) { return BasicAnswer(l, ehlo); }));
    const HCLIENT h = SmtpConnectA("127.0.0.1", server.Port(), 5, c.options, c.localName, nullptr);
    ASSERT_NE(h, INVALID_CLIENT) << std::hex << SmtpGetLastError();
    EXPECT_EQ(server.Lines(0), c.expected);
    uint32_t ext = 0;
    EXPECT_EQ(SmtpGetExtendedOptions(h, &ext), c.extended ? 1 : 0);
    if (c.extended) {
      EXPECT_EQ(ext, SMTP_EXTOPT_SIZE);
    } else {
      EXPECT_EQ(SmtpGetLastError(), QZ_ERROR_OPTION_NOT_SUPPORTED);
    }
    EXPECT_EQ(SmtpDisconnect(h), 0);
  }
}

TEST_F(SessionTest, LocalNamesWithBlanksFailAndOddCharactersAreDropped) {
  ScriptedServer server(Responder([](const std::string& l) { return BasicAnswer(l, ""); }));
  EXPECT_EQ(SmtpConnectA("127.0.0.1", server.Port(), 5, 0, "bad name", nullptr), INVALID_CLIENT);
  EXPECT_EQ(SmtpGetLastError(), QZ_ERROR_INVALID_HOSTNAME);
  const HCLIENT h = SmtpConnectA("127.0.0.1", server.Port(), 5, 0, "odd_name", nullptr);
  ASSERT_NE(h, INVALID_CLIENT);
  const Lines lines = server.Lines(0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("HELO ", 0), 0u);
  EXPECT_EQ(lines[0].find("odd_name"), std::string::npos);
  SmtpDisconnect(h);
}

TEST_F(SessionTest, ReplyCodesMapToTheirErrors) {
  const struct {
    int code;
    uint32_t error;  // 0: the code is returned
  } cases[] = {
      {250, 0},
      {354, 0},
      {221, 0},
      {421, QZ_ERROR_SERVICE_UNAVAILABLE},
      {450, QZ_ERROR_MAILBOX_UNAVAILABLE},
      {451, QZ_ERROR_COMMAND_ABORTED},
      {452, QZ_ERROR_INSUFFICIENT_STORAGE},
      {552, QZ_ERROR_INSUFFICIENT_STORAGE},
      {500, QZ_ERROR_INVALID_COMMAND},
      {501, QZ_ERROR_INVALID_COMMAND},
      {502, QZ_ERROR_INVALID_COMMAND},
      {504, QZ_ERROR_INVALID_COMMAND},
      {503, QZ_ERROR_INVALID_COMMAND_SEQUENCE},
      {505, QZ_ERROR_AUTHENTICATION_REQUIRED},
      {530, QZ_ERROR_AUTHENTICATION_REQUIRED},
      {535, QZ_ERROR_AUTHENTICATION_FAILED},
      {550, QZ_ERROR_INVALID_SENDER},
      {551, QZ_ERROR_RELAY_NOT_AUTHORIZED},
      {572, QZ_ERROR_RELAY_NOT_AUTHORIZED},
      {553, QZ_ERROR_INVALID_DOMAIN},
      {554, QZ_ERROR_SERVER_TRANSACTION_FAILED},
      {455, QZ_ERROR_UNEXPECTED_SERVER_RESPONSE},
      {600, QZ_ERROR_UNEXPECTED_SERVER_RESPONSE},
      {99, QZ_ERROR_UNEXPECTED_SERVER_RESPONSE},
  };
  ScriptedServer server(Responder([](const std::string& l) {
    if (l.rfind("NOOP ", 0) == 0) return l.substr(5) + " answer to " + l.substr(5) + "\r\n";
    return BasicAnswer(l, "");
  }));
  const HCLIENT h = SmtpConnectA("127.0.0.1", server.Port(), 5, 0, "client.test", nullptr);
  ASSERT_NE(h, INVALID_CLIENT);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    char code[8];
    std::snprintf(code, sizeof code, "%03d", c.code);
    const int32_t rc = SmtpCommandA(h, "NOOP", code);
    if (c.error == 0) {
      EXPECT_EQ(rc, c.code);
    } else {
      EXPECT_EQ(rc, SMTP_ERROR);
      EXPECT_EQ(SmtpGetLastError(), c.error);
    }
    EXPECT_EQ(ResultString(h), std::string("answer to ") + code + " ");
  }
  SmtpDisconnect(h);
}

TEST_F(SessionTest, MultiLineAndMalformedReplies) {
  ScriptedServer server(Responder([](const std::string& l) -> std::string {
    if (l == "NOOP multi") return "250-first\r\n251 inner\r\n250-third\r\n250 last\r\n";
    if (l == "NOOP bad") return "2x0 broken\r\n";
    return BasicAnswer(l, "");
  }));
  const HCLIENT h = SmtpConnectA("127.0.0.1", server.Port(), 5, 0, "client.test", nullptr);
  ASSERT_NE(h, INVALID_CLIENT);
  EXPECT_EQ(SmtpCommandA(h, "NOOP", "multi"), 250);
  EXPECT_EQ(ResultString(h), "first 251 inner  third  last ");
  EXPECT_EQ(SmtpCommandA(h, "NOOP", "bad"), SMTP_ERROR);
  EXPECT_EQ(SmtpGetLastError(), QZ_ERROR_INVALID_SERVER_RESPONSE);
  SmtpDisconnect(h);
}

// The wide result string reports the number of UTF-16 units it copied, also for texts
// of 100 characters and more and for texts cut to the caller's buffer.
TEST_F(SessionTest, WideResultStringReturnsTheCopiedLength) {
  const std::string longText(150, 'r');
  ScriptedServer server(Responder([longText](const std::string& l) -> std::string {
    if (l == "NOOP long") return "250 " + longText + "\r\n";
    if (l == "NOOP accented") return "250 Gr\xc3\xbc\xc3\x9f\xc3\xa9\r\n";
    return BasicAnswer(l, "");
  }));
  const HCLIENT h = SmtpConnectA("127.0.0.1", server.Port(), 5, 0, "client.test", nullptr);
  ASSERT_NE(h, INVALID_CLIENT);
  const struct {
    const char* param;
    int32_t size;
    std::u16string expected;
  } cases[] = {
      {"long", 8192, std::u16string(150, u'r') + u" "},
      {"long", 50, std::u16string(49, u'r')},
      {"accented", 8192, u"Gr\u00fc\u00df\u00e9 "},
      {"accented", 4, u"Gr\u00fc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.param) + " into " + std::to_string(c.size));
    ASSERT_EQ(SmtpCommandA(h, "NOOP", c.param), 250);
    std::vector<char16_t> buffer(static_cast<size_t>(c.size), u'#');
    const int32_t length = SmtpGetResultStringW(h, buffer.data(), c.size);
    EXPECT_EQ(length, static_cast<int32_t>(c.expected.size()));
    EXPECT_EQ(std::u16string(buffer.data()), c.expected);
  }
  SmtpDisconnect(h);
}

// A reply whose continuation lines run on past any sensible size is refused instead of
// being read for as long as the server keeps sending.
TEST_F(SessionTest, AReplyThatNeverEndsIsRefused) {
  ScriptedServer server([](ScriptedConnection& c) {
    c.Send("220 fake.test ready\r\n");
    c.ReadLine();  // HELO
    c.Send("250 ok\r\n");
    c.ReadLine();  // NOOP
    const std::string line = "250-" + std::string(1020, 'z') + "\r\n";
    for (int i = 0; i < 2048 && !c.Closed(); ++i) c.Send(line);  // 2 MiB
    c.Send("250 end\r\n");
    c.WaitForClose();
  });
  const HCLIENT h = SmtpConnectA("127.0.0.1", server.Port(), 5, 0, "client.test", nullptr);
  ASSERT_NE(h, INVALID_CLIENT);
  EXPECT_EQ(SmtpCommandA(h, "NOOP", nullptr), SMTP_ERROR);
  EXPECT_EQ(SmtpGetLastError(), QZ_ERROR_INVALID_SERVER_RESPONSE);
  SmtpDisconnect(h);
}

TEST_F(SessionTest, CommandLinesAreLimitedTo8191BytesWithTheirLineEnd) {
  ScriptedServer server(Responder([](const std::string& l) {
    return l.rfind("HELO", 0) == 0 ? std::string("250 ok\r\n") : std::string("250 got it\r\n");
  }));
  const HCLIENT h = SmtpConnectA("127.0.0.1", server.Port(), 5, 0, "client.test", nullptr);
  ASSERT_NE(h, INVALID_CLIENT);
  EXPECT_EQ(SmtpCommandA(h, std::string(8190, 'X').c_str(), nullptr), SMTP_ERROR);
  EXPECT_EQ(SmtpGetLastError(), QZ_ERROR_INVALID_PARAMETER);
  EXPECT_EQ(SmtpCommandA(h, "NOOP", std::string(8185, 'p').c_str()), SMTP_ERROR);
  EXPECT_EQ(SmtpCommandA(h, std::string(8189, 'X').c_str(), nullptr), 250);
  EXPECT_EQ(SmtpCommandA(h, "NOOP", std::string(8184, 'p').c_str()), 250);
  const Lines lines = server.Lines(0);
  ASSERT_EQ(lines.size(), 3u);  // HELO and the two that fit
  EXPECT_EQ(lines[1], std::string(8189, 'X'));
  EXPECT_EQ(lines[2], "NOOP " + std::string(8184, 'p'));
  SmtpDisconnect(h);
}

// A server that answers STARTTLS with its 220 and, in the same packet, a forged EHLO
// reply: the client must not take the forged bytes for the reply of its EHLO in TLS.
TEST_F(SessionTest, BytesSentBeforeTheTlsHandshakeAreDiscarded) {
  ScriptedServer server([](ScriptedConnection& c) {
    c.Send("220 fake.test ready\r\n");
    c.ReadLine();  // EHLO
    c.Send(EhloReply({"STARTTLS"}));
    c.ReadLine();  // STARTTLS
    c.Send("220 go ahead\r\n250-forged\r\n250 AUTH PLAIN XOAUTH2\r\n");
    if (!c.StartTls()) return;
    c.ReadLine();  // EHLO again
    c.Send(EhloReply({"AUTH LOGIN"}));
    c.ReadLine();  // NOOP
    c.Send("250 genuine\r\n");
    c.ReadLine();
    c.Send("221 bye\r\n");
  });
  const HCLIENT h = SmtpConnectA("127.0.0.1", server.Port(), 5, SMTP_OPTION_SECURE, "client.test",
                                 nullptr);
  ASSERT_NE(h, INVALID_CLIENT) << std::hex << SmtpGetLastError();
  uint32_t ext = 0;
  ASSERT_EQ(SmtpGetExtendedOptions(h, &ext), 1);
  EXPECT_EQ(ext, SMTP_EXTOPT_AUTHLOGIN);
  EXPECT_EQ(SmtpCommandA(h, "NOOP", nullptr), 250);
  EXPECT_EQ(ResultString(h), "genuine ");
  SECURITYINFOA info{};
  info.dwSize = SECURITYINFO_SIZE;
  ASSERT_EQ(SmtpGetSecurityInformationA(h, &info), 1);
  EXPECT_EQ(info.dwCertStatus, static_cast<uint32_t>(SECURITY_CERTIFICATE_VALID));
  EXPECT_NE(info.dwProtocol, 0u);
  SmtpDisconnect(h);
}

// A STARTTLS the server refuses ends the hello with that reply: the connect fails with
// the reply's error, and no HELO or other command follows in clear.
TEST_F(SessionTest, ARefusedStarttlsFailsTheConnect) {
  const struct {
    const char* reply;
    uint32_t error;
  } cases[] = {
      {"454 TLS not available now\r\n", QZ_ERROR_UNEXPECTED_SERVER_RESPONSE},
      {"502 not implemented\r\n", QZ_ERROR_INVALID_COMMAND},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    const std::string reply = c.reply;
    ScriptedServer server([reply](ScriptedConnection& conn) {
      conn.Send("220 fake.test ready\r\n");
      conn.ReadLine();  // EHLO
      conn.Send(EhloReply({"STARTTLS"}));
      conn.ReadLine();  // STARTTLS
      conn.Send(reply);
      for (;;) {
        const std::string line = conn.ReadLine();
        if (conn.Closed()) return;
        conn.Send(line == "QUIT" ? "221 bye\r\n" : "250 ok\r\n");
      }
    });
    EXPECT_EQ(SmtpConnectA("127.0.0.1", server.Port(), 5, SMTP_OPTION_SECURE, "client.test", nullptr),
              INVALID_CLIENT);
    EXPECT_EQ(SmtpGetLastError(), c.error);
    EXPECT_EQ(server.Lines(0), (Lines{"EHLO client.test", "STARTTLS"}));
  }
}

// STARTTLS to a server that speaks only `version`, with the multi-valued RSA certificate.
ScriptedServer::Script OneVersionServer(int version) {
  return [version](ScriptedConnection& c) {
    const TestCa& ca = TestCa::Get();
    c.Send("220 fake.test ready\r\n");
    c.ReadLine();  // EHLO
    c.Send(EhloReply({"STARTTLS"}));
    c.ReadLine();  // STARTTLS
    c.Send("220 go ahead\r\n");
    if (!c.StartTls(ca.rsaCert, ca.rsaKey, version)) return;
    for (;;) {
      const std::string line = c.ReadLine();
      if (c.Closed()) return;
      c.Send(line == "QUIT" ? "221 bye\r\n" : EhloReply({}));
    }
  };
}

// With SMTP_OPTION_SECURE_FALLBACK the credentials' protocol bits enable their versions,
// TLS 1.0 also with any TLS bit, and every version between the lowest and the highest
// of them; never one above the highest. Each case meets a server that speaks one version.
TEST_F(SessionTest, FallbackEnablesTheProtocolsAskedFor) {
  const struct {
    const char* name;
    uint32_t bits;
    int serverVersion;
    uint32_t negotiated;  // 0: the connect fails
  } cases[] = {
      {"TLS 1.2 asked", SECURITY_PROTOCOL_TLS12, TLS1_2_VERSION, SECURITY_PROTOCOL_TLS12},
      {"TLS 1.2 and 1.0", SECURITY_PROTOCOL_TLS12 | SECURITY_PROTOCOL_TLS10, TLS1_2_VERSION,
       SECURITY_PROTOCOL_TLS12},
      {"default bits", SECURITY_PROTOCOL_DEFAULT, TLS1_2_VERSION, SECURITY_PROTOCOL_TLS12},
      {"all TLS bits", SECURITY_PROTOCOL_TLS, TLS1_2_VERSION, SECURITY_PROTOCOL_TLS12},
      {"TLS 1.1 and 1.2", SECURITY_PROTOCOL_TLS11 | SECURITY_PROTOCOL_TLS12, TLS1_2_VERSION,
       SECURITY_PROTOCOL_TLS12},
      {"TLS 1.1 asked", SECURITY_PROTOCOL_TLS11, TLS1_1_VERSION, SECURITY_PROTOCOL_TLS11},
      {"TLS 1.1 among others", SECURITY_PROTOCOL_TLS11 | SECURITY_PROTOCOL_TLS13, TLS1_1_VERSION,
       SECURITY_PROTOCOL_TLS11},
      {"the gap between 1.0 and 1.2 is filled", SECURITY_PROTOCOL_TLS12 | SECURITY_PROTOCOL_TLS10,
       TLS1_1_VERSION, SECURITY_PROTOCOL_TLS11},
      {"nothing above the highest", SECURITY_PROTOCOL_TLS11, TLS1_2_VERSION, 0},
      {"TLS 1.0 alone", SECURITY_PROTOCOL_TLS10, TLS1_1_VERSION, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server(OneVersionServer(c.serverVersion));
    SECURITYCREDENTIALSA* credentials = nullptr;
    ASSERT_EQ(SmtpCreateSecurityCredentialsA(c.bits, 0, nullptr, nullptr, nullptr, nullptr,
                                             nullptr, &credentials), 1);
    const HCLIENT h = SmtpConnectA(
        "127.0.0.1", server.Port(), 5,
        SMTP_OPTION_EXTENDED | SMTP_OPTION_SECURE | SMTP_OPTION_SECURE_FALLBACK |
            SMTP_OPTION_TRUSTEDSITE,
        "client.test", credentials);
    SmtpDeleteSecurityCredentialsA(&credentials);
    EXPECT_EQ(h != INVALID_CLIENT, c.negotiated != 0) << std::hex << SmtpGetLastError();
    if (h == INVALID_CLIENT) continue;
    SECURITYINFOA info{};
    info.dwSize = SECURITYINFO_SIZE;
    ASSERT_EQ(SmtpGetSecurityInformationA(h, &info), 1);
    EXPECT_EQ(info.dwProtocol, c.negotiated);
    SmtpDisconnect(h);
  }
}

// A client certificate comes from the PKCS#12 file the credentials' store names. A name
// that is no such file names a system store, of which there are none here, unless the
// options carry the PFX-file bit: then it names a file, and an empty name or a file that
// cannot be opened fails as a file does. A file that holds nothing, or no PKCS#12
// contents, a wrong password and a certificate name that matches nothing each fail the
// connect with its own error before it reaches the server.
TEST_F(SessionTest, ClientCertificatesComeFromPkcs12Files) {
  const TestCa& ca = TestCa::Get();
  TempDir dir;
  const std::string locked = dir.File("locked.pfx");
  const std::string open = dir.File("open.pfx");
  ASSERT_EQ(std::system(("openssl pkcs12 -export -in " + ca.serverCert + " -inkey " + ca.serverKey +
                         " -name client -out " + locked + " -passout pass:secret >/dev/null 2>&1")
                            .c_str()),
            0);
  ASSERT_EQ(std::system(("openssl pkcs12 -export -in " + ca.serverCert + " -inkey " + ca.serverKey +
                         " -keypbe NONE -certpbe NONE -nomac -out " + open +
                         " -passout pass: >/dev/null 2>&1")
                            .c_str()),
            0);
  // Its second certificate, without a key in the file, has the friendly name "localhost",
  // which the first one's subject contains.
  const std::string mixed = dir.File("mixed.pfx");
  ASSERT_EQ(std::system(("openssl pkcs12 -export -in " + ca.serverCert + " -inkey " + ca.serverKey +
                         " -name client -certfile " + ca.wrongCert + " -caname localhost -out " +
                         mixed + " -passout pass:secret >/dev/null 2>&1")
                            .c_str()),
            0);
  WriteFileBytes(dir.File("empty.pfx"), "");
  WriteFileBytes(dir.File("text.pfx"), "not a certificate file\n");
  const struct {
    const char* name;
    uint32_t options;  // SECURITY_CERTIFICATE_* location bits
    std::string store;
    const char* password;
    const char* certificate;
    uint32_t error;  // 0: the connect succeeds
  } cases[] = {
      {"no store name", 0, "", nullptr, "client", QZ_ERROR_SECURITY_CREDENTIALS},
      {"a system store", 0, "HKCU:MY", nullptr, "client", QZ_ERROR_SECURITY_CREDENTIALS},
      {"a missing file", 0, dir.File("missing.pfx"), nullptr, "client", QZ_ERROR_SECURITY_CREDENTIALS},
      {"a folder", 0, dir.Path(), nullptr, "client", QZ_ERROR_SECURITY_CREDENTIALS},
      {"an empty file", 0, dir.File("empty.pfx"), nullptr, "client", QZ_ERROR_INVALID_FILE_TYPE},
      {"not a PKCS#12 file", 0, dir.File("text.pfx"), nullptr, "client", QZ_ERROR_SECURITY_CREDENTIALS},
      {"a wrong password", 0, locked, "wrong", "client", QZ_ERROR_SECURITY_CREDENTIALS},
      {"a name no certificate has", 0, locked, "secret", "nobody", QZ_ERROR_SECURITY_CREDENTIALS},
      {"the friendly name", 0, locked, "secret", "CLIENT", 0},
      {"a part of the subject, no password", 0, open, nullptr, "localhost", 0},
      {"a friendly name before a subject", 0, mixed, "secret", "localhost",
       QZ_ERROR_SECURITY_CREDENTIALS},  // the keyless certificate is taken
      // With the PFX-file bit the name is a file's, whether or not it exists.
      {"a PFX file without a name", SECURITY_CERTIFICATE_PFXFILE, "", nullptr, "client",
       QZ_ERROR_INVALID_FILE_NAME},
      {"a missing PFX file", SECURITY_CERTIFICATE_PFXFILE, dir.File("missing.pfx"), nullptr, "client",
       QZ_ERROR_FILE_NOT_FOUND},
      {"a folder as PFX file", SECURITY_CERTIFICATE_PFXFILE, dir.Path(), nullptr, "client",
       QZ_ERROR_INVALID_FILE_TYPE},
      {"a system store despite the bit", SECURITY_CERTIFICATE_PFXFILE, "HKLM:MY", nullptr, "client",
       QZ_ERROR_SECURITY_CREDENTIALS},
      {"a PFX file named so", SECURITY_CERTIFICATE_PFXFILE, locked, "secret", "client", 0},
      {"a missing file in the user's stores", SECURITY_CERTIFICATE_USER, dir.File("missing.pfx"), nullptr,
       "client", QZ_ERROR_SECURITY_CREDENTIALS},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server(OneVersionServer(TLS1_2_VERSION));
    SECURITYCREDENTIALSA* credentials = nullptr;
    ASSERT_EQ(SmtpCreateSecurityCredentialsA(SECURITY_PROTOCOL_DEFAULT, c.options, nullptr, c.password,
                                             c.store.c_str(), c.certificate, nullptr, &credentials),
              1);
    const HCLIENT h = SmtpConnectA("127.0.0.1", server.Port(), 5,
                                   SMTP_OPTION_EXTENDED | SMTP_OPTION_SECURE | SMTP_OPTION_TRUSTEDSITE,
                                   "client.test", credentials);
    SmtpDeleteSecurityCredentialsA(&credentials);
    if (c.error == 0) {
      EXPECT_NE(h, INVALID_CLIENT) << std::hex << SmtpGetLastError();
      if (h != INVALID_CLIENT) SmtpDisconnect(h);
    } else {
      EXPECT_EQ(h, INVALID_CLIENT);
      EXPECT_EQ(SmtpGetLastError(), c.error);
      EXPECT_EQ(server.Connections(), 0u);
    }
  }
}

// The issuer is told without plus signs between the parts of a multi-valued name; the
// subject as it stands.
TEST_F(SessionTest, CertificateIssuerIsToldWithoutPlusSigns) {
  ScriptedServer server(OneVersionServer(TLS1_2_VERSION));
  const HCLIENT h = SmtpConnectA("127.0.0.1", server.Port(), 5,
                                 SMTP_OPTION_EXTENDED | SMTP_OPTION_SECURE, "client.test", nullptr);
  ASSERT_NE(h, INVALID_CLIENT) << std::hex << SmtpGetLastError();
  SECURITYINFOA info{};
  info.dwSize = SECURITYINFO_SIZE;
  ASSERT_EQ(SmtpGetSecurityInformationA(h, &info), 1);
  EXPECT_EQ(info.dwCertStatus, static_cast<uint32_t>(SECURITY_CERTIFICATE_UNTRUSTED));
  ASSERT_NE(info.lpszCertIssuer, nullptr);
  ASSERT_NE(info.lpszCertSubject, nullptr);
  EXPECT_STREQ(info.lpszCertIssuer, "CN=localhost,O=Vigil OU=Mail");
  EXPECT_STREQ(info.lpszCertSubject, "CN=localhost,O=Vigil+OU=Mail");
  SmtpDisconnect(h);
}

// A reset with an open message reconnects and logs in again with the stored
// credentials: not when the server of the new connection fails the certificate check.
TEST_F(SessionTest, ReconnectDoesNotLogInToAnUnverifiedServer) {
  const TestCa& ca = TestCa::Get();
  auto connections = std::make_shared<std::atomic<int>>(0);
  ScriptedServer server([&ca, connections](ScriptedConnection& c) {
    const bool second = (*connections)++ > 0;
    c.Send("220 fake.test ready\r\n");
    c.ReadLine();  // EHLO
    c.Send(EhloReply({"STARTTLS"}));
    c.ReadLine();  // STARTTLS
    c.Send("220 go ahead\r\n");
    if (!(second ? c.StartTls(ca.wrongCert, ca.wrongKey) : c.StartTls())) return;
    c.ReadLine();  // EHLO again
    c.Send(EhloReply({"AUTH PLAIN"}));
    for (;;) {
      const std::string line = c.ReadLine();
      if (c.Closed()) return;
      const std::string verb = line.substr(0, line.find(' '));
      c.Send(verb == "AUTH" ? "235 ok\r\n" : verb == "DATA" ? "354 go\r\n"
             : verb == "QUIT" ? "221 bye\r\n" : "250 ok\r\n");
    }
  });
  const HCLIENT h = SmtpConnectA("127.0.0.1", server.Port(), 5, SMTP_OPTION_SECURE, "client.test",
                                 nullptr);
  ASSERT_NE(h, INVALID_CLIENT) << std::hex << SmtpGetLastError();
  ASSERT_EQ(SmtpAuthenticateA(h, SMTP_AUTH_PLAIN, "joe", "secret"), 235);
  ASSERT_EQ(SmtpCreateMessageA(h, "from@x.test", 0, 0), 250);
  ASSERT_EQ(SmtpAddRecipientA(h, "to@x.test"), 250);
  ASSERT_EQ(SmtpWrite(h, "partial", 7), 7);
  EXPECT_EQ(SmtpReset(h), SMTP_ERROR);
  EXPECT_EQ(SmtpGetLastError(), QZ_ERROR_SECURITY_CERTIFICATE);
  EXPECT_EQ(SmtpIsConnected(h), 0);  // the session was released
  ASSERT_EQ(server.Connections(), 2u);
  for (const std::string& line : server.Lines(1)) EXPECT_EQ(line.find("AUTH"), std::string::npos);
}

TEST_F(SessionTest, SecureSessionWithoutStarttlsOnOfferFails) {
  ScriptedServer server(Responder([](const std::string& l) {
    return BasicAnswer(l, EhloReply({"AUTH LOGIN PLAIN"}));
  }));
  EXPECT_EQ(SmtpConnectA("127.0.0.1", server.Port(), 5, SMTP_OPTION_SECURE, "client.test", nullptr),
            INVALID_CLIENT);
  EXPECT_EQ(SmtpGetLastError(), QZ_ERROR_SECURITY_NOT_INITIALIZED);
  const Lines lines = server.Lines(0);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "EHLO client.test");
  for (const std::string& line : lines) EXPECT_EQ(line.find("AUTH"), std::string::npos);
}

TEST_F(SessionTest, AServerThatStopsAnsweringTimesOut) {
  ScriptedServer server([](ScriptedConnection& c) {
    c.Send("220 fake.test ready\r\n");
    c.WaitForClose();  // reads EHLO and never answers
  });
  EXPECT_EQ(SmtpConnectA("127.0.0.1", server.Port(), 1, SMTP_OPTION_EXTENDED, "client.test",
                         nullptr),
            INVALID_CLIENT);
  EXPECT_EQ(SmtpGetLastError(), QZ_ERROR_OPERATION_TIMEOUT);
}

TEST_F(SessionTest, AuthenticationExchanges) {
  const std::string user = "joe";
  const struct {
    const char* name;
    int32_t method;
    std::string ehlo;
    std::string password;
    std::vector<std::string> replies;  // answers to the AUTH lines, in order
    int32_t result;
    uint32_t error;
    Lines authLines;  // lines the server received after EHLO
  } cases[] = {
      {"LOGIN", SMTP_AUTH_LOGIN, EhloReply({"AUTH LOGIN PLAIN"}), "secret",
       {"334 VXNlcm5hbWU6\r\n", "334 UGFzc3dvcmQ6\r\n", "235 ok\r\n"}, 235, 0,
       {"AUTH LOGIN", "am9l", "c2VjcmV0"}},
      {"PLAIN in one line", SMTP_AUTH_PLAIN, EhloReply({"AUTH=PLAIN"}), "secret",
       {"235 ok\r\n"}, 235, 0, {"AUTH PLAIN AGpvZQBzZWNyZXQ="}},
      {"refused login", SMTP_AUTH_PLAIN, EhloReply({"AUTH PLAIN"}), "wrong",
       {"535 no\r\n"}, SMTP_ERROR, QZ_ERROR_AUTHENTICATION_FAILED, {"AUTH PLAIN AGpvZQB3cm9uZw=="}},
      {"LOGIN not offered", SMTP_AUTH_LOGIN, EhloReply({"AUTH PLAIN"}), "secret", {},
       SMTP_ERROR, QZ_ERROR_INVALID_AUTHENTICATION_TYPE, {}},
      {"CRAM-MD5 never", SMTP_AUTH_CRAM_MD5, EhloReply({"AUTH CRAM-MD5"}), "secret", {},
       SMTP_ERROR, QZ_ERROR_INVALID_AUTHENTICATION_TYPE, {}},
      {"XOAUTH2 needs TLS", SMTP_AUTH_XOAUTH2, EhloReply({"AUTH XOAUTH2"}), "token", {},
       SMTP_ERROR, QZ_ERROR_SECURITY_NOT_INITIALIZED, {}},
      {"password too long", SMTP_AUTH_PLAIN, EhloReply({"AUTH PLAIN"}), std::string(4096, 'p'),
       {}, SMTP_ERROR, QZ_ERROR_INVALID_PASSWORD, {}},
      {"LOGIN password over 169 bytes", SMTP_AUTH_LOGIN, EhloReply({"AUTH LOGIN"}),
       std::string(170, 'p'), {"334 a\r\n", "334 b\r\n"}, SMTP_ERROR,
       QZ_ERROR_INTERNAL_FAILURE, {"AUTH LOGIN", "am9l"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string ehlo = c.ehlo;
    const std::vector<std::string> replies = c.replies;
    ScriptedServer server([ehlo, replies](ScriptedConnection& conn) {
      conn.Send("220 fake.test ready\r\n");
      conn.ReadLine();
      conn.Send(ehlo);
      for (const std::string& reply : replies) {
        conn.ReadLine();
        conn.Send(reply);
      }
      conn.ReadLine();  // QUIT
      conn.Send("221 bye\r\n");
    });
    const HCLIENT h = SmtpConnectA("127.0.0.1", server.Port(), 5, SMTP_OPTION_EXTENDED,
                                   "client.test", nullptr);
    ASSERT_NE(h, INVALID_CLIENT);
    EXPECT_EQ(SmtpAuthenticateA(h, c.method, user.c_str(), c.password.c_str()), c.result);
    if (c.result == SMTP_ERROR) {
      EXPECT_EQ(SmtpGetLastError(), c.error);
    }
    SmtpDisconnect(h);
    Lines lines = server.Lines(0);
    lines.erase(lines.begin());  // EHLO
    if (!lines.empty() && lines.back() == "QUIT") lines.pop_back();
    EXPECT_EQ(lines, c.authLines);
  }
}

// The two OAuth methods on a TLS session: one AUTH line with the initial response, whose
// OAUTHBEARER form names the server by its normalised name and the port in use; a 334
// challenge (the server's error report) fails the call without an answer to it.
TEST_F(SessionTest, OAuthExchangesOnTls) {
  const struct {
    const char* name;
    int32_t method;
    std::string reply;
    int32_t result;
    uint32_t error;
    std::string response;  // the initial response before base64; "%p" for the port
  } cases[] = {
      {"XOAUTH2", SMTP_AUTH_XOAUTH2, "235 ok\r\n", 235, 0,
       std::string("user=joe\x01" "auth=Bearer tok\x01\x01")},
      {"OAUTHBEARER", SMTP_AUTH_BEARER, "235 ok\r\n", 235, 0,
       std::string("n,a=joe,\x01host=localhost\x01port=%p\x01" "auth=Bearer tok\x01\x01")},
      {"challenge", SMTP_AUTH_BEARER, "334 eyJzdGF0dXMiOiI0MDEifQ==\r\n", SMTP_ERROR,
       QZ_ERROR_UNEXPECTED_SERVER_RESPONSE,
       std::string("n,a=joe,\x01host=localhost\x01port=%p\x01" "auth=Bearer tok\x01\x01")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string reply = c.reply;
    ScriptedServer server([reply](ScriptedConnection& conn) {
      conn.Send("220 fake.test ready\r\n");
      conn.ReadLine();  // EHLO
      conn.Send(EhloReply({"STARTTLS"}));
      conn.ReadLine();  // STARTTLS
      conn.Send("220 go ahead\r\n");
      if (!conn.StartTls()) return;
      conn.ReadLine();  // EHLO again
      conn.Send(EhloReply({"AUTH XOAUTH2 OAUTHBEARER"}));
      conn.ReadLine();  // AUTH
      conn.Send(reply);
      conn.ReadLine();  // QUIT
      conn.Send("221 bye\r\n");
    });
    const HCLIENT h = SmtpConnectA("LocalHost.", server.Port(), 5,
                                   SMTP_OPTION_EXTENDED | SMTP_OPTION_SECURE, "client.test", nullptr);
    ASSERT_NE(h, INVALID_CLIENT) << std::hex << SmtpGetLastError();
    EXPECT_EQ(SmtpAuthenticateA(h, c.method, "joe", "tok"), c.result);
    if (c.result == SMTP_ERROR) {
      EXPECT_EQ(SmtpGetLastError(), c.error);
    }
    SmtpDisconnect(h);
    std::string response = c.response;
    if (const size_t port = response.find("%p"); port != std::string::npos)
      response.replace(port, 2, std::to_string(server.Port()));
    unsigned char encoded[512];
    ASSERT_GT(EVP_EncodeBlock(encoded, reinterpret_cast<const unsigned char*>(response.data()),
                              static_cast<int>(response.size())), 0);
    const Lines lines = server.Lines(0);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[3], std::string(c.method == SMTP_AUTH_XOAUTH2 ? "AUTH XOAUTH2 " : "AUTH OAUTHBEARER ") +
                            reinterpret_cast<const char*>(encoded));
    EXPECT_EQ(lines.size() == 5 ? lines[4] : std::string("QUIT"), "QUIT");
  }
}

TEST_F(SessionTest, MessageDataIsDotStuffedWithCrLfLineEnds) {
  std::string received;
  Lines envelope;
  ScriptedServer server([&](ScriptedConnection& c) {
    c.Send("220 fake.test ready\r\n");
    for (;;) {
      const std::string line = c.ReadLine();
      if (c.Closed()) return;
      if (line.rfind("EHLO", 0) == 0) {
        c.Send(EhloReply({"DSN", "SIZE 100000"}));
      } else if (line == "DATA") {
        c.Send("354 go\r\n");
        received = c.ReadData();
        c.Send("250 queued\r\n");
      } else if (line == "QUIT") {
        c.Send("221 bye\r\n");
        return;
      } else {
        envelope.push_back(line);
        c.Send("250 ok\r\n");
      }
    }
  });
  const HCLIENT h = SmtpConnectA("127.0.0.1", server.Port(), 5, SMTP_OPTION_EXTENDED,
                                 "client.test", nullptr);
  ASSERT_NE(h, INVALID_CLIENT);
  ASSERT_EQ(SmtpSetDeliveryOptions(h, SMTP_NOTIFY_SUCCESS | SMTP_NOTIFY_FAILURE), 1);
  EXPECT_EQ(SmtpCreateMessageA(h, "Sender <from@x.test>", 1234, 0), 250);
  EXPECT_EQ(SmtpAddRecipientA(h, "a@x.test; \"Doe, J\" <b@x.test>"), 250);
  const std::string first = ".first line\nsecond\r";
  const std::string second = "\n.\r\nlast";
  EXPECT_EQ(SmtpWrite(h, first.data(), static_cast<int32_t>(first.size())),
            static_cast<int32_t>(first.size()));
  EXPECT_EQ(SmtpWrite(h, second.data(), static_cast<int32_t>(second.size())),
            static_cast<int32_t>(second.size()));
  EXPECT_EQ(SmtpCloseMessage(h), 250);
  SmtpDisconnect(h);
  EXPECT_EQ(received, "..first line\r\nsecond\r\n..\r\nlast");
  EXPECT_EQ(envelope, (Lines{"RSET", "MAIL FROM:<from@x.test> SIZE=1234",
                             "RCPT TO:<a@x.test> NOTIFY=SUCCESS,FAILURE ORCPT=rfc822;a@x.test",
                             "RCPT TO:<b@x.test> NOTIFY=SUCCESS,FAILURE ORCPT=rfc822;b@x.test"}));
}

// The end-of-data marker stands on a line of its own and adds no empty line: whatever
// the data ended with, the server sees exactly one line end before ".", and a CR the
// data left open is completed to CR LF so that no lone CR reaches the server.
TEST_F(SessionTest, EndOfDataMarkerFollowsTheLastByte) {
  const struct {
    const char* name;
    std::string body;
    std::string received;  // the data before the first CR LF "." CR LF
  } cases[] = {
      {"no line end", "last", "last"},
      {"CR LF", "last\r\n", "last"},
      {"lone LF", "last\n", "last"},
      {"lone CR", "last\r", "last"},
      {"empty line kept", "last\r\n\r\n", "last\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string received;
    ScriptedServer server([&received](ScriptedConnection& conn) { ServeMessages(conn, &received); });
    const HCLIENT h = SmtpConnectA("127.0.0.1", server.Port(), 5, 0, "client.test", nullptr);
    ASSERT_NE(h, INVALID_CLIENT);
    ASSERT_EQ(SmtpCreateMessageA(h, "from@x.test", 0, 0), 250);
    ASSERT_EQ(SmtpAddRecipientA(h, "to@x.test"), 250);
    ASSERT_EQ(SmtpWrite(h, c.body.data(), static_cast<int32_t>(c.body.size())),
              static_cast<int32_t>(c.body.size()));
    EXPECT_EQ(SmtpCloseMessage(h), 250);
    SmtpDisconnect(h);
    EXPECT_EQ(received, c.received);
  }
}

TEST_F(SessionTest, DisconnectWithAnOpenMessageEndsTheDataFirst) {
  ScriptedServer server([](ScriptedConnection& c) { ServeMessages(c); });
  const HCLIENT h = SmtpConnectA("127.0.0.1", server.Port(), 5, 0, "client.test", nullptr);
  ASSERT_NE(h, INVALID_CLIENT);
  ASSERT_EQ(SmtpCreateMessageA(h, "from@x.test", 0, 0), 250);
  ASSERT_EQ(SmtpAddRecipientA(h, "to@x.test"), 250);
  ASSERT_EQ(SmtpWrite(h, "partial", 7), 7);
  EXPECT_EQ(SmtpDisconnect(h), 0);
  const Lines lines = server.Lines(0);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "DATA");
  EXPECT_EQ(lines.back(), "QUIT");
}

TEST_F(SessionTest, CancelFromAnotherThreadStopsABlockedWrite) {
  Gate finished;
  ScriptedServer server([&](ScriptedConnection& c) {
    c.Send("220 fake.test ready\r\n");
    for (;;) {
      const std::string line = c.ReadLine();
      if (c.Closed()) return;
      if (line == "DATA") {
        c.Send("354 go\r\n");
        finished.Wait();  // stops reading: the client's writes block
        return;
      }
      c.Send(line == "QUIT" ? "221 bye\r\n" : "250 ok\r\n");
    }
  });
  const HCLIENT h = SmtpConnectA("127.0.0.1", server.Port(), 0, 0, "client.test", nullptr);
  ASSERT_NE(h, INVALID_CLIENT);
  ASSERT_EQ(SmtpSetTimeout(h, 0), 0);  // data waits without limit: only the cancel ends it
  ASSERT_EQ(SmtpCreateMessageA(h, "from@x.test", 0, 0), 250);
  ASSERT_EQ(SmtpAddRecipientA(h, "to@x.test"), 250);
  // The cancel comes while the write is blocked in its wait (the server reads nothing),
  // so only the cancel can end the wait.
  const pid_t writer = static_cast<pid_t>(::syscall(SYS_gettid));
  std::thread canceller([h, writer] {
    EXPECT_TRUE(YieldUntil([&] { return SmtpGetStatus(h) == SMTP_STATUS_WRITE && IsThreadBlocked(writer); }))
        << "the write never blocked in its wait; cancelled anyway";
    EXPECT_EQ(SmtpCancel(h), 0);
  });
  const std::string big(32 * 1024 * 1024, 'x');
  EXPECT_EQ(SmtpWrite(h, big.data(), static_cast<int32_t>(big.size())), SMTP_ERROR);
  EXPECT_EQ(SmtpGetLastError(), QZ_ERROR_OPERATION_CANCELED);
  canceller.join();
  finished.Open();
  SmtpDisconnect(h);
}

// A message file too large to be held in memory (or counted in 32 bits) is refused
// before anything is sent.
TEST_F(SessionTest, AMessageFileTooLargeForMemoryIsRefused) {
  TempDir dir;
  const std::string path = dir.File("huge.eml");
  {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(::ftruncate(::fileno(file), static_cast<off_t>(1) << 40), 0);  // sparse 1 TiB
    std::fclose(file);
  }
  ScriptedServer server(Responder([](const std::string& l) { return BasicAnswer(l, ""); }));
  const HCLIENT h = SmtpConnectA("127.0.0.1", server.Port(), 5, 0, "client.test", nullptr);
  ASSERT_NE(h, INVALID_CLIENT);
  EXPECT_EQ(SmtpSendMessageA(h, "a@x.test", "b@x.test", path.c_str(), 0, SMTP_MESSAGE_FILE),
            SMTP_ERROR);
  EXPECT_EQ(SmtpGetLastError(), QZ_ERROR_OUT_OF_MEMORY);
  SmtpDisconnect(h);
  EXPECT_EQ(server.Lines(0), (Lines{"HELO client.test", "QUIT"}));
}

TEST_F(SessionTest, PlainSessionQueries) {
  ScriptedServer server(Responder([](const std::string& l) { return BasicAnswer(l, ""); }));
  const HCLIENT h = SmtpConnectA("127.0.0.1", server.Port(), 5, 0, "client.test", nullptr);
  ASSERT_NE(h, INVALID_CLIENT);
  SECURITYINFOA info{};
  info.dwSize = SECURITYINFO_SIZE - 1;
  EXPECT_EQ(SmtpGetSecurityInformationA(h, &info), 0);
  EXPECT_EQ(SmtpGetLastError(), QZ_ERROR_INVALID_PARAMETER);
  std::memset(&info, 0xAB, sizeof info);
  info.dwSize = SECURITYINFO_SIZE;
  EXPECT_EQ(SmtpGetSecurityInformationA(h, &info), 1);
  SECURITYINFOA zero{};
  zero.dwSize = SECURITYINFO_SIZE;
  EXPECT_EQ(std::memcmp(&info, &zero, sizeof info), 0);
  SMTPTRANSFERSTATUS status;
  std::memset(&status, 0xAB, sizeof status);
  EXPECT_EQ(SmtpGetTransferStatus(h, &status), 0);
  const SMTPTRANSFERSTATUS none{};
  EXPECT_EQ(std::memcmp(&status, &none, sizeof status), 0);
  // A HELO session cannot log in, and a login needs a user name.
  EXPECT_EQ(SmtpAuthenticateA(h, SMTP_AUTH_LOGIN, "joe", "secret"), SMTP_ERROR);
  EXPECT_EQ(SmtpGetLastError(), QZ_ERROR_OPTION_NOT_SUPPORTED);
  EXPECT_EQ(SmtpAuthenticateA(h, SMTP_AUTH_LOGIN, "", "secret"), SMTP_ERROR);
  EXPECT_EQ(SmtpGetLastError(), QZ_ERROR_INVALID_USERNAME);
  // The null reverse path.
  EXPECT_EQ(SmtpCreateMessageA(h, "<>", 0, 0), 250);
  SmtpDisconnect(h);
  EXPECT_EQ(server.Lines(0), (Lines{"HELO client.test", "RSET", "MAIL FROM:<>", "QUIT"}));
}

struct TargetLog {
  SMTPEVENTTARGET target{};
  std::vector<std::pair<intptr_t, intptr_t>> messages;  // wParam, lParam
  static void Deliver(SMTPEVENTTARGET* t, uint32_t message, intptr_t wParam, intptr_t lParam) {
    auto* log = static_cast<TargetLog*>(t->lpContext);
    if (message == 0x8001) log->messages.emplace_back(wParam, lParam);
  }
  TargetLog() {
    target.lpfnDeliver = Deliver;
    target.lpContext = this;
  }
};

// Events reach the target as (handle, event | low word of the error << 16); a mask of
// progress alone keeps the session blocking and still delivers progress.
TEST_F(SessionTest, EventsReachTheTargetWithTheirErrors) {
  ScriptedServer server([](ScriptedConnection& c) {
    c.Send("220 fake.test ready\r\n");
    for (;;) {
      const std::string line = c.ReadLine();
      if (c.Closed()) return;
      if (line == "NOOP silent") continue;  // never answered
      if (line == "DATA") {
        c.Send("354 go\r\n");
        c.ReadData();
      }
      c.Send(line == "QUIT" ? "221 bye\r\n" : "250 ok\r\n");
    }
  });
  const HCLIENT h = SmtpConnectA("127.0.0.1", server.Port(), 1, 0, "client.test", nullptr);
  ASSERT_NE(h, INVALID_CLIENT);
  TargetLog log;
  EXPECT_EQ(SmtpEnableEventsEx(h, &log.target, 1023, SMTP_EVENT_PROGRESS), SMTP_ERROR);
  EXPECT_EQ(SmtpGetLastError(), QZ_ERROR_INVALID_PARAMETER);
  ASSERT_EQ(SmtpEnableEventsEx(h, &log.target, 0x8001, SMTP_EVENT_PROGRESS), 0);
  EXPECT_EQ(SmtpIsBlocking(h), 0);
  EXPECT_EQ(SmtpSendMessageA(h, "a@x.test", "b@x.test", "body\r\n", 0, SMTP_MESSAGE_MEMORY), 0);
  ASSERT_EQ(log.messages.size(), 1u);
  EXPECT_EQ(log.messages[0], std::make_pair(intptr_t{h}, intptr_t{SMTP_EVENT_PROGRESS}));
  log.messages.clear();
  ASSERT_EQ(SmtpEnableEventsEx(h, &log.target, 0x8001, SMTP_EVENT_TIMEOUT), 0);
  EXPECT_EQ(SmtpCommandA(h, "NOOP", "silent"), SMTP_ERROR);
  EXPECT_EQ(SmtpGetLastError(), QZ_ERROR_OPERATION_TIMEOUT);
  ASSERT_EQ(log.messages.size(), 1u);
  EXPECT_EQ(log.messages[0].second, intptr_t{SMTP_EVENT_TIMEOUT | (0x274C << 16)});
  SmtpDisconnect(h);
}

// Events given to a callback, in order.
struct CallbackLog {
  std::vector<uint32_t> events;
  static void Record(HCLIENT, uint32_t event, uint32_t, uintptr_t param) {
    reinterpret_cast<CallbackLog*>(param)->events.push_back(event);
  }
  void RegisterFor(HCLIENT h, uint32_t events) {
    ASSERT_EQ(SmtpRegisterEvent(h, events, Record, reinterpret_cast<uintptr_t>(this)), 0);
  }
};

// Recipients refused in one call fail that call, whatever earlier calls accepted.
TEST_F(SessionTest, ARecipientCallWhosePiecesAreAllRefusedFails) {
  ScriptedServer server(Responder([](const std::string& l) {
    return l.find("refused") != std::string::npos ? std::string("550 no such user\r\n") : BasicAnswer(l, "");
  }));
  const HCLIENT h = SmtpConnectA("127.0.0.1", server.Port(), 5, 0, "client.test", nullptr);
  ASSERT_NE(h, INVALID_CLIENT);
  ASSERT_EQ(SmtpCreateMessageA(h, "from@x.test", 0, 0), 250);
  const struct {
    const char* recipients;
    int32_t result;
    uint32_t error;
  } calls[] = {
      {"good@x.test", 250, 0},
      {"refused1@x.test; refused2@x.test", SMTP_ERROR, QZ_ERROR_NO_VALID_RECIPIENTS},
      {"refused3@x.test, other@x.test", 250, 0},
      {"refused4@x.test", SMTP_ERROR, QZ_ERROR_NO_VALID_RECIPIENTS},
  };
  for (const auto& c : calls) {
    SmtpSetLastError(0);
    EXPECT_EQ(SmtpAddRecipientA(h, c.recipients), c.result) << c.recipients;
    EXPECT_EQ(SmtpGetLastError(), c.error) << c.recipients;
  }
  SmtpDisconnect(h);
}

// The data writer waits for the socket first and then looks at the cancel flag: a cancel
// asked for before the write stops it as one during a blocked write does. The session
// is reset first (the open message reconnects it), then the cancel is reported: the
// cancel event comes after the reply to RSET.
TEST_F(SessionTest, ACancelledWriteResetsTheSessionThenReportsTheCancel) {
  for (const bool blocked : {false, true}) {
    SCOPED_TRACE(blocked ? "cancel during a blocked write" : "cancel before the write");
    Gate finished;
    std::atomic<int> connections{0};
    ScriptedServer server([&](ScriptedConnection& c) {
      if (connections++ > 0 || !blocked) return ServeMessages(c);
      c.Send("220 fake.test ready\r\n");
      for (;;) {
        const std::string line = c.ReadLine();
        if (c.Closed()) return;
        if (line == "DATA") {
          c.Send("354 go\r\n");
          finished.Wait();  // stops reading: the client's writes block
          return;
        }
        c.Send("250 ok\r\n");
      }
    });
    const HCLIENT h = SmtpConnectA("127.0.0.1", server.Port(), 5, 0, "client.test", nullptr);
    ASSERT_NE(h, INVALID_CLIENT);
    ASSERT_EQ(SmtpSetTimeout(h, 0), 0);  // data waits without limit: only the cancel ends it
    TargetLog log;
    ASSERT_EQ(SmtpEnableEvents(h, &log.target, 0x8001), 0);
    ASSERT_EQ(SmtpCreateMessageA(h, "from@x.test", 0, 0), 250);
    ASSERT_EQ(SmtpAddRecipientA(h, "to@x.test"), 250);
    const pid_t writer = static_cast<pid_t>(::syscall(SYS_gettid));
    std::thread canceller;
    std::string data = "x";
    if (blocked) {
      data.assign(32 * 1024 * 1024, 'x');
      canceller = std::thread([h, writer] {
        EXPECT_TRUE(YieldUntil([&] { return SmtpGetStatus(h) == SMTP_STATUS_WRITE && IsThreadBlocked(writer); }));
        EXPECT_EQ(SmtpCancel(h), 0);
      });
    } else {
      ASSERT_EQ(SmtpCancel(h), 0);
    }
    log.messages.clear();
    EXPECT_EQ(SmtpWrite(h, data.data(), static_cast<int32_t>(data.size())), SMTP_ERROR);
    EXPECT_EQ(SmtpGetLastError(), QZ_ERROR_OPERATION_CANCELED);
    if (canceller.joinable()) canceller.join();
    finished.Open();
    std::vector<intptr_t> events;
    for (const auto& m : log.messages) events.push_back(m.second & 0xFFFF);
    const std::vector<intptr_t> tail =
        events.size() >= 2 ? std::vector<intptr_t>(events.end() - 2, events.end()) : events;
    // The reply to RSET, then the cancel.
    EXPECT_EQ(tail, (std::vector<intptr_t>{SMTP_EVENT_COMMAND, SMTP_EVENT_CANCEL}));
    EXPECT_EQ(std::count(events.begin(), events.end(), intptr_t{SMTP_EVENT_CANCEL}), 1);
    EXPECT_EQ(connections.load(), 2);
    const Lines second = connections.load() == 2 ? server.Lines(1) : Lines{};
    EXPECT_EQ(second.empty() ? std::string() : second.back(), "RSET");
    SmtpDisconnect(h);
  }
}

// Through TLS a reply's wait ends when a cancel interrupts it (QZ_ERROR_OPERATION_CANCELED
// and SMTP_EVENT_CANCEL); a plain session's reply reading does not look at the cancel
// and waits until its time runs out.
TEST_F(SessionTest, OnlyTheTlsReaderGivesUpAWaitACancelInterrupts) {
  const struct {
    const char* name;
    uint32_t options;
    int32_t timeout;
    uint32_t error;
  } cases[] = {
      {"TLS", SMTP_OPTION_EXTENDED | SMTP_OPTION_SECURE | SMTP_OPTION_TRUSTEDSITE, 60,
       QZ_ERROR_OPERATION_CANCELED},
      {"plain", SMTP_OPTION_EXTENDED, 1, QZ_ERROR_OPERATION_TIMEOUT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server([](ScriptedConnection& conn) {
      conn.Send("220 fake.test ready\r\n");
      for (;;) {
        const std::string line = conn.ReadLine();
        if (conn.Closed()) return;
        if (line == "NOOP silent") continue;  // never answered
        if (line.rfind("EHLO", 0) == 0) {
          conn.Send(EhloReply({"STARTTLS"}));
        } else if (line == "STARTTLS") {
          conn.Send("220 go ahead\r\n");
          if (!conn.StartTls()) return;
        } else {
          conn.Send(line == "QUIT" ? "221 bye\r\n" : "250 ok\r\n");
        }
      }
    });
    const HCLIENT h = SmtpConnectA("127.0.0.1", server.Port(), c.timeout, c.options, "client.test", nullptr);
    ASSERT_NE(h, INVALID_CLIENT) << std::hex << SmtpGetLastError();
    CallbackLog callbacks;
    callbacks.RegisterFor(h, SMTP_EVENT_CANCEL | SMTP_EVENT_TIMEOUT);
    const pid_t reader = static_cast<pid_t>(::syscall(SYS_gettid));
    std::thread canceller([h, reader] {
      EXPECT_TRUE(YieldUntil([&] { return SmtpGetStatus(h) == SMTP_STATUS_READ && IsThreadBlocked(reader); }));
      EXPECT_EQ(SmtpCancel(h), 0);
    });
    EXPECT_EQ(SmtpCommandA(h, "NOOP", "silent"), SMTP_ERROR);
    EXPECT_EQ(SmtpGetLastError(), c.error);
    canceller.join();
    EXPECT_EQ(callbacks.events, std::vector<uint32_t>{c.error == QZ_ERROR_OPERATION_CANCELED
                                                          ? uint32_t{SMTP_EVENT_CANCEL}
                                                          : uint32_t{SMTP_EVENT_TIMEOUT}});
    SmtpDisconnect(h);
  }
}

// A reset with an open message reconnects: a session without an event target (blocking
// mode) then has its events disabled, callbacks included; one with a target gets every
// event for it again and keeps its callbacks.
TEST_F(SessionTest, AReconnectDisablesTheEventsOfASessionWithoutATarget) {
  for (const bool withTarget : {false, true}) {
    SCOPED_TRACE(withTarget ? "with a target" : "without a target");
    ScriptedServer server([](ScriptedConnection& c) { ServeMessages(c); });
    const HCLIENT h = SmtpConnectA("127.0.0.1", server.Port(), 5, 0, "client.test", nullptr);
    ASSERT_NE(h, INVALID_CLIENT);
    TargetLog log;
    if (withTarget) {
      ASSERT_EQ(SmtpEnableEventsEx(h, &log.target, 0x8001, SMTP_EVENT_PROGRESS), 0);
    }
    CallbackLog callbacks;
    callbacks.RegisterFor(h, SMTP_EVENT_COMMAND);
    ASSERT_EQ(SmtpCreateMessageA(h, "from@x.test", 0, 0), 250);
    ASSERT_EQ(SmtpAddRecipientA(h, "to@x.test"), 250);
    ASSERT_EQ(SmtpWrite(h, "partial", 7), 7);
    ASSERT_EQ(SmtpReset(h), 250);  // reconnects
    callbacks.events.clear();
    log.messages.clear();
    EXPECT_EQ(SmtpCommandA(h, "NOOP", nullptr), 250);
    EXPECT_EQ(callbacks.events.size(), withTarget ? 1u : 0u);
    EXPECT_EQ(log.messages.size(), withTarget ? 1u : 0u);  // the mask now holds every event
    SmtpDisconnect(h);
    EXPECT_EQ(server.Connections(), 2u);
  }
}

TEST_F(SessionTest, TimeoutIsCutTo600Seconds) {
  ScriptedServer server(Responder([](const std::string& l) { return BasicAnswer(l, ""); }));
  const HCLIENT h = SmtpConnectA("127.0.0.1", server.Port(), 0, 0, "client.test", nullptr);
  ASSERT_NE(h, INVALID_CLIENT);
  EXPECT_EQ(SmtpGetTimeout(h), SMTP_TIMEOUT);
  EXPECT_EQ(SmtpSetTimeout(h, 900), 0);
  EXPECT_EQ(SmtpGetTimeout(h), 600);
  EXPECT_EQ(SmtpSetTimeout(h, -5), 0);
  EXPECT_EQ(SmtpGetTimeout(h), 0);
  SmtpDisconnect(h);
  // A negative timeout given to the connect is stored as 0 too; a larger one unchanged.
  for (const auto& [given, stored] : {std::pair<int32_t, int32_t>{-5, 0}, {900, 900}}) {
    SCOPED_TRACE(given);
    const HCLIENT other = SmtpConnectA("127.0.0.1", server.Port(), given, 0, "client.test", nullptr);
    ASSERT_NE(other, INVALID_CLIENT);
    EXPECT_EQ(SmtpGetTimeout(other), stored);
    SmtpDisconnect(other);
  }
}

}  // namespace
}  // namespace vigil::test
