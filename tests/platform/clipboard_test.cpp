// The desktop clipboard on a private X server: text written is read back byte for byte,
// another program reads it while the writer runs, a clipboard manager is asked to keep
// it and serves it after the writer ended, and without a display both calls say
// "unavailable".
#include "child_process.h"
#include "platform/clipboard.h"
#include "private_x_server.h"
#include "test_support.h"

#include "clipboard_owner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vigil {
namespace {

using test::ChildProcess;

class ClipboardTest : public ::testing::Test {
 protected:
  // One X server for the program: the clipboard keeps the display it first found, and
  // the toolkit ends a program whose display goes, so the server stays to the end (it
  // ends with the program).
  static void SetUpTestSuite() {
    s_server = new test::PrivateXServer;
    ASSERT_TRUE(s_server->Start());
  }

  // Runs `clipboard_tool read` and returns its outcome word and the text it read.
  std::pair<std::string, std::string> ReadInAnotherProgram(const std::vector<std::string>& unsetEnv = {}) {
    ChildProcess reader({CLIPBOARD_TOOL, "read", m_dir.File("read.txt")}, unsetEnv);
    const std::string word = reader.ReadLine().value_or("no answer");
    EXPECT_EQ(reader.Wait(), 0);
    return {word, test::ReadFileBytes(m_dir.File("read.txt"))};
  }

  test::TempDir m_dir;
  static test::PrivateXServer* s_server;
};

test::PrivateXServer* ClipboardTest::s_server = nullptr;

const std::vector<std::string> kTexts = {
    "Subject: one line\r\n\r\nbody\r\n",      // mail line ends stay CR LF
    "x",                                      // one byte
    "門禁 äöü\nsecond line without CR",        // UTF-8 beyond ASCII, a bare line feed
    std::string(200000, 'a') + "\r\nend",     // larger than one X request
};

TEST_F(ClipboardTest, TextWrittenIsReadBackByteForByte) {
  std::string text = "left over";
  EXPECT_EQ(ReadClipboardText(text), ClipboardResult::Empty) << "a new display holds nothing";
  EXPECT_EQ(text, "");
  for (const std::string& written : kTexts) {
    SCOPED_TRACE(written.substr(0, 40));
    ASSERT_EQ(WriteClipboardText(written), ClipboardResult::Ok);
    ASSERT_EQ(ReadClipboardText(text), ClipboardResult::Ok);
    EXPECT_EQ(text, written);
  }
  ASSERT_EQ(WriteClipboardText(""), ClipboardResult::Ok);
  EXPECT_EQ(ReadClipboardText(text), ClipboardResult::Empty) << "empty text counts as none";
}

TEST_F(ClipboardTest, AnotherProgramReadsWhileTheWriterRuns) {
  for (const std::string& written : kTexts) {
    SCOPED_TRACE(written.substr(0, 40));
    ASSERT_EQ(WriteClipboardText(written), ClipboardResult::Ok);
    EXPECT_EQ(ReadInAnotherProgram(), std::make_pair(std::string("ok"), written));
  }
  // The other way round: the other program writes and stays until its input closes.
  test::WriteFileBytes(m_dir.File("theirs.txt"), kTexts[2]);
  ChildProcess writer({CLIPBOARD_TOOL, "write", m_dir.File("theirs.txt")});
  ASSERT_EQ(writer.ReadLine(), "ok");
  std::string text;
  ASSERT_EQ(ReadClipboardText(text), ClipboardResult::Ok);
  EXPECT_EQ(text, kTexts[2]);
  // Without a clipboard manager on the display, the text goes with its writer.
  writer.CloseInput();
  EXPECT_EQ(writer.Wait(), 0);
  ASSERT_TRUE(test::WaitUntilClipboardHasNoOwner());
  EXPECT_EQ(ReadClipboardText(text), ClipboardResult::Empty);
}

TEST_F(ClipboardTest, ClipboardManagerKeepsTheTextAfterTheWriterEnds) {
  ChildProcess manager({CLIPBOARD_MANAGER_PEER});
  ASSERT_EQ(manager.ReadLine(), "ready");
  const std::string& written = kTexts[0];
  test::WriteFileBytes(m_dir.File("kept.txt"), written);
  ChildProcess writer({CLIPBOARD_TOOL, "write", m_dir.File("kept.txt")});
  // The manager is asked to keep every form of the text before the write returns.
  EXPECT_EQ(manager.ReadLine(), "store all " + std::to_string(written.size()));
  ASSERT_EQ(writer.ReadLine(), "ok");
  writer.CloseInput();
  EXPECT_EQ(writer.Wait(), 0);
  EXPECT_EQ(manager.ReadLine(), "serving");
  std::string text;
  ASSERT_EQ(ReadClipboardText(text), ClipboardResult::Ok);
  EXPECT_EQ(text, written);
}

TEST_F(ClipboardTest, WithoutADisplayTheClipboardIsUnavailable) {
  EXPECT_EQ(ReadInAnotherProgram({"DISPLAY", "WAYLAND_DISPLAY"}),
            std::make_pair(std::string("unavailable"), std::string()));
  test::WriteFileBytes(m_dir.File("text.txt"), "text");
  ChildProcess writer({CLIPBOARD_TOOL, "write", m_dir.File("text.txt")}, {"DISPLAY", "WAYLAND_DISPLAY"});
  EXPECT_EQ(writer.ReadLine(), "unavailable");
}

}  // namespace
}  // namespace vigil
