// Import from and export to the desktop clipboard, on a private X server: a message
// exported is imported back whole, another program reads the exported text, a message
// another program put there is imported, and an empty clipboard is reported as such.
// (Without a display, see ParseTest.ImportsFromFilesAndReportsFileErrors.)
#include "child_process.h"
#include "mime_fixture.h"
#include "private_x_server.h"
#include "test_support.h"

#include <string>

namespace vigil::test {
namespace {

class MimeClipboardTest : public MimeTest {
 protected:
  // One X server for the program: the clipboard keeps the display it first found, and
  // the toolkit ends a program whose display goes, so the server stays to the end (it
  // ends with the program).
  static void SetUpTestSuite() {
    s_server = new PrivateXServer;
    ASSERT_TRUE(s_server->Start());
  }

  static int32_t Composed() {
    return MimeComposeMessageA("Operator <op@site.test>", "guard@site.test", "", "Door 3 forced",
                               "Area 1 node 4\r\n.dot line", "<p>Area 1</p>", 0, 0);
  }

  TempDir m_dir;
  static PrivateXServer* s_server;
};

PrivateXServer* MimeClipboardTest::s_server = nullptr;

TEST_F(MimeClipboardTest, ExportedMessageImportsBackWhole) {
  const int32_t empty = MimeCreateMessage();
  EXPECT_EQ(MimeImportMessageExA(empty, MIME_IMPORT_CLIPBOARD, 0, nullptr, 0), 0);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_CLIPBOARD_EMPTY) << "nothing was put on the clipboard yet";
  MimeDeleteMessage(empty);

  const int32_t h = Composed();
  ASSERT_NE(h, -1);
  auto expectBack = [](int32_t back, const std::string& wire, const char* subject) {
    ASSERT_NE(back, -1) << MimeGetLastError();
    EXPECT_EQ(MimeGetMessagePartCount(back), 3);
    EXPECT_EQ(Header(back, 0, "Subject"), subject);
    EXPECT_EQ(Export(back), wire);
    MimeDeleteMessage(back);
  };
  // The clipboard mode, with the length reported.
  uint32_t size = 0;
  ASSERT_EQ(MimeExportMessageExA(h, MIME_EXPORT_CLIPBOARD, MIME_OPTION_DEFAULT, nullptr, &size), 1);
  EXPECT_EQ(size, Export(h).size());
  expectBack(MimeCreateMessageExA(MIME_IMPORT_CLIPBOARD, 0, nullptr, 0), Export(h), "Door 3 forced");
  // The default mode without a file name reaches the clipboard too.
  ASSERT_EQ(MimeSetMessageHeaderA(h, "Subject", "Door 3 closed"), 1);
  ASSERT_EQ(MimeExportMessageA(h, ""), 1);
  const int32_t back = MimeCreateMessage();
  ASSERT_EQ(MimeImportMessageA(back, nullptr), 1);
  expectBack(back, Export(h), "Door 3 closed");
  MimeDeleteMessage(h);
}

TEST_F(MimeClipboardTest, AnotherProgramReadsTheExportAndWritesAnImport) {
  const int32_t h = Composed();
  ASSERT_EQ(MimeExportMessageExA(h, MIME_EXPORT_CLIPBOARD, MIME_OPTION_DEFAULT, nullptr, nullptr), 1);
  {
    ChildProcess reader({CLIPBOARD_TOOL, "read", m_dir.File("read.eml")});
    EXPECT_EQ(reader.ReadLine(), "ok");
    EXPECT_EQ(reader.Wait(), 0);
    EXPECT_EQ(ReadFileBytes(m_dir.File("read.eml")), Export(h)) << "the wire form, CR LF line ends kept";
  }
  MimeDeleteMessage(h);

  WriteFileBytes(m_dir.File("theirs.eml"), "From: a@site.test\nSubject: pasted\n\nfirst\nlast");
  ChildProcess writer({CLIPBOARD_TOOL, "write", m_dir.File("theirs.eml")});
  ASSERT_EQ(writer.ReadLine(), "ok");
  const int32_t pasted = MimeCreateMessageExA(MIME_IMPORT_CLIPBOARD, 0, nullptr, 0);
  ASSERT_NE(pasted, -1) << MimeGetLastError();
  EXPECT_EQ(Header(pasted, 0, "Subject"), "pasted");
  EXPECT_EQ(Text(pasted, 0), "first\r\nlast");
  MimeDeleteMessage(pasted);
}

}  // namespace
}  // namespace vigil::test
