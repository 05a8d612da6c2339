// The program's save dialog: the path written for a name as typed, and the question
// before replacing a file, asked of that path, over the toolkit's real file chooser.
#include "widgets/save_path.h"

#include "file_chooser_typing.h"
#include "platform/message_box.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <string>
#include <vector>

namespace vigil::widgets {
namespace {

using test::TempDir;
using test::WriteFileBytes;

struct WriteCase {
  const char* typed;
  std::vector<wxString> extensions;
  int fileType;
  TypedExtension rule;
  const char* written;
};

TEST(SavePath, ANameTakesTheExtensionOfItsFileTypeByItsRule) {
  const WriteCase cases[] = {
      {"/d/x", {"acc"}, 0, TypedExtension::kKept, "/d/x.acc"},
      {"/d/x.bak", {"acc"}, 0, TypedExtension::kKept, "/d/x.bak"},
      {"/d/x.acc", {"acc"}, 0, TypedExtension::kKept, "/d/x.acc"},
      {"/d/x", {"xlsx", "txt"}, 1, TypedExtension::kKept, "/d/x.txt"},
      {"/d/x.bak", {"wrk05"}, 0, TypedExtension::kReplaced, "/d/x.wrk05"},
      {"/d/x", {"wrk05"}, 0, TypedExtension::kReplaced, "/d/x.wrk05"},
      {"/d/x", {"acc"}, 3, TypedExtension::kKept, "/d/x"},
  };
  for (const WriteCase& c : cases)
    EXPECT_EQ(PathToWrite(c.typed, c.extensions, c.fileType, c.rule), c.written) << c.typed;
}

TEST(SavePath, EachFileTypeGivesTheExtensionOfItsFirstPattern) {
  EXPECT_EQ(WildcardExtensions("Door Group Text File(*.txt)|*.txt|Excel File(*.csv)|*.csv"),
            (std::vector<wxString>{"txt", "csv"}));
  EXPECT_EQ(WildcardExtensions("Pictures|*.bmp;*.jpg|All files|*.*|Any|*"), (std::vector<wxString>{"bmp", "", ""}));
  EXPECT_EQ(WildcardExtensions("Working Time Database(*.wrk05)|*.wrk05"), (std::vector<wxString>{"wrk05"}));
  EXPECT_TRUE(WildcardExtensions("").empty());
}

// Over the real chooser: a name typed without its extension, where a file of that name
// with the extension is, is asked about by the name written; "No" asks again, and a name
// with no such file is taken without a question.
TEST(SavePath, TheQuestionBeforeReplacingNamesTheFileWritten) {
  TempDir dir;
  WriteFileBytes(dir.File("rights.acc"), std::string(200, '\0'));
  auto* frame = new wxFrame(nullptr, wxID_ANY, "save");
  frame->Show();
  std::vector<wxString> questions;
  std::vector<int> answers = {IDNO, IDYES};
  const MessageSink previous = SetMessageSink([&](const MessageRequest& request) {
    questions.push_back(request.text);
    const int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  });
  const SaveChoice choice{wxString::FromUTF8(dir.Path()), "*.acc", "Access Priority(*.acc)|*.acc", {"acc"}};
  {
    test::FileChooserTyping operatorTypes({"rights", "rights"});
    EXPECT_EQ(ChooseSaveFile(frame, choice), wxString::FromUTF8(dir.File("rights.acc")));
    EXPECT_EQ(operatorTypes.Shown(), 2);
  }
  EXPECT_EQ(questions, std::vector<wxString>(2, "rights.acc already exists.\nDo you want to replace it?"));
  questions.clear();
  {
    test::FileChooserTyping operatorTypes({"other"});
    EXPECT_EQ(ChooseSaveFile(frame, choice), wxString::FromUTF8(dir.File("other.acc")));
  }
  EXPECT_TRUE(questions.empty());
  SetMessageSink(previous);
  delete frame;
}

}  // namespace
}  // namespace vigil::widgets
