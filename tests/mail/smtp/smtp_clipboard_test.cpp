// A ready message sent from the desktop clipboard, on a private X server: another
// program puts the message there, the session sends it as it is (dot-stuffed), and an
// empty clipboard fails before anything is sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "mailsend.h"
#include "mailsend_fixture.h"
#include "private_x_server.h"
#include "scripted_server.h"
#include "test_support.h"

namespace vigil::test {
namespace {

TEST_F(MailsendTest, MessageIsSentFromTheClipboard) {
  // The toolkit ends a program whose display goes: the server stays to the end of the
  // program (and ends with it).
  auto* display = new PrivateXServer;
  ASSERT_TRUE(display->Start());
  std::vector<std::string> received;
  std::vector<std::string> commands;
  ScriptedServer server([&](ScriptedConnection& c) {
    c.Send("220 fake.test ready\r\n");
    for (;;) {
      const std::string line = c.ReadLine();
      if (c.Closed()) return;
      commands.push_back(line);
      if (line == "DATA") {
        c.Send("354 go\r\n");
        received.push_back(c.ReadData());
        c.Send("250 queued\r\n");
      } else {
        c.Send(line == "QUIT" ? "221 bye\r\n" : "250 ok\r\n");
      }
    }
  });
  const HCLIENT h = SmtpConnectA("127.0.0.1", server.Port(), 5, 0, "client.test", nullptr);
  ASSERT_NE(h, INVALID_CLIENT);
  EXPECT_EQ(SmtpSendMessageA(h, "a@x.test", "b@x.test", nullptr, 0, SMTP_MESSAGE_CLIPBOARD), SMTP_ERROR);
  EXPECT_EQ(SmtpGetLastError(), QZ_ERROR_CLIPBOARD_EMPTY);

  TempDir dir;
  WriteFileBytes(dir.File("m.eml"), "Subject: pasted\r\n\r\n.first\r\nlast\r\n");
  ChildProcess writer({CLIPBOARD_TOOL, "write", dir.File("m.eml")});
  ASSERT_EQ(writer.ReadLine(), "ok");
  EXPECT_EQ(SmtpSendMessageA(h, "a@x.test", "b@x.test", nullptr, 0, SMTP_MESSAGE_CLIPBOARD), 0)
      << SmtpGetLastError();
  SmtpDisconnect(h);
  EXPECT_EQ(received, std::vector<std::string>{"Subject: pasted\r\n\r\n..first\r\nlast"});
  EXPECT_EQ(commands, (std::vector<std::string>{"HELO client.test", "RSET", "MAIL FROM:<a@x.test>",
                                                "RCPT TO:<b@x.test>", "DATA", "QUIT"}));
}

}  // namespace
}  // namespace vigil::test
