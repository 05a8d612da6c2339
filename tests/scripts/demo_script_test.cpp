// scripts/demo as an operator runs it, without its build step, under a private Xvfb:
// the program comes up logged in with its sample floor plan and today's event list, an event sent through the
// stand-in's control port (the port the demo prints) appears as a row, and a SIGTERM to
// the demo closes the program cleanly (its logout is stored) before the stand-in and
// the database server are stopped.
#include "event_test_data.h"
#include "list_picture.h"
#include "program_harness.h"
#include "sim_control.h"
#include "test_support.h"
#include "widgets/avi_clip.h"

#include <wx/datetime.h>

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

namespace vigil::test {
namespace {

// True when something accepts a connection on the loopback port.
bool Listens(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

// One command line to the stand-in's control port and its answer line; a bounded wait
// (30 s against a busy machine) for the answer.
std::string ControlCommand(int port, const std::string& line) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const timeval bound{30, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  const std::string text = line + "\n";
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size())) {
    char c;
    while (::recv(fd, &c, 1, 0) == 1 && c != '\n') answer += c;
  }
  ::close(fd);
  return answer;
}

class DemoScript : public ::testing::Test {
 protected:
  void SetUp() override {
    m_demo = m_tmp.File("demo");
    m_shots = BinaryDir() + "/screenshots";
    std::filesystem::create_directories(m_shots);
  }
  // A case that failed half way still closes the demo, which stops what it started.
  void TearDown() override {
    if (!m_process.Running()) return;
    m_process.Signal(SIGTERM);
    m_process.Wait();
  }

  // Starts the demo with the login words and reads what it prints up to the stand-in's
  // ports; false when it ended before that.
  bool StartDemo(const std::vector<std::string>& options) {
    std::vector<std::string> argv = {"/bin/bash", RequireEnv("VIGIL_SOURCE_DIR") + "/scripts/demo",
                                     "--no-build"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), {"ketterwald", "ketterwald"});
    if (!m_process.Start(argv,
                         {{"VIGIL_BUILD_DIR", BinaryDir()}, {"VIGIL_DEMO_DIR", m_demo},
                          {"VIGIL_UNATTENDED", "1"}, {"LANG", "C.UTF-8"}, {"LC_ALL", ""},
                          {"LC_MESSAGES", ""}},
                         Stderr()))
      return false;
    // "demo: server stand-in on 127.0.0.1:<port>, control port 127.0.0.1:<port> ..."
    static const std::regex ports(
        R"(^demo: server stand-in on 127\.0\.0\.1:(\d+), control port 127\.0\.0\.1:(\d+))");
    // The demo prints no empty line: one means its output was closed, it has ended.
    for (std::string line = m_process.ReadLine(); !line.empty(); line = m_process.ReadLine()) {
      m_printed += line + "\n";
      std::smatch match;
      if (std::regex_search(line, match, ports)) {
        m_port = std::stoi(match[1]);
        m_controlPort = std::stoi(match[2]);
        return true;
      }
    }
    return false;
  }

  std::string Stderr() const { return m_tmp.File("demo.err"); }
  std::string Said() const { return m_printed + ReadFileBytes(Stderr()); }
  std::string Data() const { return m_demo + "/data"; }
  std::string DayName() const { return wxDateTime::Now().Format("%Y%m%d.msg").utf8_string(); }

  // Takes pictures of the main window until `rows` grey rows show (a bounded number of
  // pictures, a guard against a hang rather than a time limit).
  bool WaitForGreyRows(int rows, const std::string& png) {
    for (int attempt = 0; attempt < 120; ++attempt) {
      if (!SaveWindowPicture("VigilClient", png)) return false;
      if (GreyRows(png) == rows) return true;
    }
    return false;
  }

  // A granted card swipe (code 11) of user 1 at the main entrance, today.
  static EventRecord Swipe() {
    const wxDateTime now = wxDateTime::Now();
    return RecordBuilder()
        .Code(11)
        .Node(1)
        .User(1)
        .Byte(92, 0)
        .Time(now.GetHour(), now.GetMinute(), now.GetSecond())
        .Byte(7, static_cast<uint8_t>(now.GetDay()))
        .Byte(8, static_cast<uint8_t>(now.GetMonth() + 1))
        .Byte(9, static_cast<uint8_t>(now.GetYear() - 2000))
        .Byte(93, 0xFF)
        .Build();
  }

  TempDir m_tmp;
  std::string m_demo, m_shots, m_printed;
  ChildProcess m_process;
  int m_port = 0;
  int m_controlPort = 0;
};

TEST_F(DemoScript, FileModeClosesTheProgramOnSigtermThenStopsTheStandIn) {
  ASSERT_TRUE(StartDemo({})) << Said();
  EXPECT_NE(m_port, 1631) << "the demo takes a free port";
  ASSERT_TRUE(WaitForFileSize(m_demo + "/events", DayName(), 100, m_process)) << Said();
  EXPECT_TRUE(std::filesystem::exists(Data() + "/Language/langpack.so"));
  // The sample plan opened: nothing says a plan or its pictures are missing.
  EXPECT_TRUE(std::filesystem::exists(Data() + "/Default.pic"));
  EXPECT_EQ(Said().find("Default.pic"), std::string::npos) << Said();
  EXPECT_EQ(Said().find("Cann't open File"), std::string::npos) << Said();
  // The program's two clips, for the connect window and the backup dialog.
  for (const char* name : {"Search.avi", "FileCopy.avi"}) {
    widgets::AviClip clip;
    EXPECT_TRUE(clip.Open(wxString::FromUTF8(Data() + "/avi/" + name))) << name;
    EXPECT_GT(clip.FrameCount(), 1u) << name;
  }
  // The demo chose a salary file, which the program prepared at its start, so the
  // salary window has somewhere to store.
  EXPECT_NE(ReadFileBytes(m_demo + "/VigilClient.conf").find("/data/Default.sly"), std::string::npos);
  ASSERT_TRUE(std::filesystem::exists(Data() + "/Default.sly"));
  EXPECT_EQ(std::filesystem::file_size(Data() + "/Default.sly"), 50000u * 492u);
  const std::string answer = ControlCommand(m_controlPort, "EVENT " + RecordHex(Swipe()));
  ASSERT_EQ(answer.rfind("OK", 0), 0u) << answer;
  EXPECT_TRUE(WaitForGreyRows(1, m_shots + "/demo-files.png")) << Said();

  m_process.Signal(SIGTERM);
  EXPECT_EQ(m_process.Wait(), 0) << Said();
  // The program closed cleanly: its logout follows the login and the swipe.
  const std::string day = ReadFileBytes(m_demo + "/events/" + DayName());
  ASSERT_EQ(day.size(), 300u) << Said();
  EXPECT_EQ(day[1], 20);
  EXPECT_EQ(day[101], 11);
  EXPECT_EQ(day[201], 21);
  EXPECT_FALSE(Listens(m_port));
  EXPECT_FALSE(Listens(m_controlPort));
  // No window of the start, the lists or the plan gave the toolkit a size it refuses:
  // neither a critical warning nor the warning of a part drawn at a negative size (a
  // tab added to the document area).
  EXPECT_EQ(Said().find("CRITICAL"), std::string::npos) << Said();
  EXPECT_EQ(Said().find("negative dimensions"), std::string::npos) << Said();
}

TEST_F(DemoScript, SqlModeShowsTodaysListAndASwipeSentThroughTheControlPort) {
  ASSERT_TRUE(StartDemo({"--sql"})) << Said();
  // No dialog asks for the database login: the workbook follows the operator's login.
  ASSERT_TRUE(WaitForFileSize(Data(), "LogVigilClient.xlsx", 1, m_process)) << Said();
  ASSERT_TRUE(WaitForGreyRows(0, m_shots + "/demo-sql.png")) << Said();

  const std::string answer = ControlCommand(m_controlPort, "EVENT " + RecordHex(Swipe()));
  ASSERT_EQ(answer.rfind("OK", 0), 0u) << answer;
  EXPECT_TRUE(WaitForGreyRows(1, m_shots + "/demo-sql-swipe.png")) << Said();

  std::string databasePort;
  {
    std::ifstream env(m_demo + "/mariadb/env");
    for (std::string line; std::getline(env, line);)
      if (line.rfind("export VIGIL_TEST_DB_PORT=", 0) == 0) databasePort = line.substr(26);
  }
  ASSERT_FALSE(databasePort.empty());
  const int dbPort = std::stoi(databasePort.substr(1, databasePort.size() - 2));  // quoted
  EXPECT_TRUE(Listens(dbPort));
  // The server itself, not its port: another test's server may take the port once freed.
  pid_t databasePid = 0;
  std::ifstream(m_demo + "/mariadb/mysqld.pid") >> databasePid;
  ASSERT_GT(databasePid, 0);

  m_process.Signal(SIGTERM);
  EXPECT_EQ(m_process.Wait(), 0) << Said();
  EXPECT_FALSE(Listens(m_port));
  EXPECT_NE(::kill(databasePid, 0), 0) << "the demo's database server is still running";
}

}  // namespace
}  // namespace vigil::test
