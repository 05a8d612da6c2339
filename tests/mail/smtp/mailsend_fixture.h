#pragma once
// Test fixture that initialises mailsend for each test and undoes it afterwards, and
// scripts for the scripted server: one that answers commands from a table, one that
// takes messages.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <sys/types.h>

#include "mailsend.h"
#include "scripted_server.h"

namespace vigil::test {

class MailsendTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(SmtpInitializeA(nullptr, nullptr), 1); }
  void TearDown() override { SmtpUninitialize(); }
};

// True while the thread `tid` of this process is blocked (state S in /proc): a test
// waits for this to know that a call has reached its wait.
inline bool IsThreadBlocked(pid_t tid) {
  std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'S';
}

// Greets, then answers every line with `answer(line)` until QUIT (answered "221") or the
// client leaves. An empty answer sends nothing for that line.
inline ScriptedServer::Script Responder(std::function<std::string(const std::string&)> answer,
                                        std::string greeting = "220 fake.test ready\r\n") {
  return [answer, greeting](ScriptedConnection& c) {
    c.Send(greeting);
    for (;;) {
      const std::string line = c.ReadLine();
      if (c.Closed()) return;
      if (line == "QUIT") {
        c.Send("221 bye\r\n");
        c.WaitForClose();
        return;
      }
      c.Send(answer(line));
    }
  };
}

// Greets and answers until the client leaves: DATA with 354, its message read (into
// `received` when given) and queued with 250; QUIT with 221; every other command with 250.
inline void ServeMessages(ScriptedConnection& c, std::string* received = nullptr) {
  c.Send("220 fake.test ready\r\n");
  for (;;) {
    const std::string line = c.ReadLine();
    if (c.Closed()) return;
    if (line == "DATA") {
      c.Send("354 go\r\n");
      const std::string data = c.ReadData();
      if (received) *received = data;
      if (c.Closed()) return;
      c.Send("250 queued\r\n");
    } else {
      c.Send(line == "QUIT" ? "221 bye\r\n" : "250 ok\r\n");
    }
  }
}

// Answers EHLO with `ehlo`, HELO/RSET/NOOP/MAIL/RCPT with 250, everything else with 500.
inline std::string BasicAnswer(const std::string& line, const std::string& ehlo) {
  const std::string verb = line.substr(0, line.find(' '));
  if (verb == "EHLO") return ehlo;
  if (verb == "HELO" || verb == "RSET" || verb == "NOOP" || verb == "MAIL" || verb == "RCPT") {
    return "250 ok\r\n";
  }
  return "500 unknown\r\n";
}

}  // namespace vigil::test
