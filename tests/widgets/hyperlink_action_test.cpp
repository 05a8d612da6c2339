// Hyperlink actions: what each kind runs, what it leaves behind, and what the operator
// is told when it fails. Desktop programs are replaced by fake ones on PATH.
#include "beep_recorder.h"
#include "fake_program.h"
#include "test_support.h"
#include "widgets/hyperlink_action.h"
#include "widgets/shell_open.h"

#include <gtest/gtest.h>

namespace vigil::widgets {
namespace {

using Action = COXHyperLinkAction;
using test::FakeProgram;
using test::PathOverride;

// The user-defined test uses this one type twice, in Bind and in Assign. That match is what brings
// the action's event to the handler.
wxDEFINE_EVENT(EVT_TEST_USER_MESSAGE, HyperLinkUserEvent);

// The text depends on the kind as well as the code: -3 gives one sentence for a user-defined
// action and another for e-mail. Code 0 is a failure with its own text, not success. 4 falls in a
// gap between known codes and 33 lies just past the last, so both get the fallback text.
TEST(HyperLinkActionTest, ErrorTexts) {
  struct Case {
    int error;
    int kind;
    const char* text;
  };
  const Case cases[] = {
      {-3, Action::ID_HLACTION_USERDEFINED, "User defined action failed!"},
      {-3, Action::ID_HLACTION_EMAIL, "E-mail action failed!"},
      {-2, 9, "Failed to execute unknown action!"},
      {0, 2, "The operating system is out\nof memory or resources."},
      {2, 2, "The specified file was not found."},
      {3, 2, "The specified path was not found."},
      {5, 2, "The operating system denied\naccess to the specified file."},
      {8, 2, "There was not enough memory to complete the operation."},
      {11, 2, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
      {26, 2, "A sharing violation occurred."},
      {27, 2, "The filename association is\nincomplete or invalid."},
      {28, 2, "The DDE transaction could not\nbe completed because the request timed out."},
      {29, 2, "The DDE transaction failed."},
      {30, 2,
       "The DDE transaction could not\nbe completed because other DDE transactions\nwere being "
       "processed."},
      {31, 2, "There is no application associated\nwith the given filename extension."},
      {32, 2, "The specified dynamic-link library was not found."},
      {4, 2, "Unknown error!"},
      {33, 2, "Unknown error!"},
  };
  for (const Case& c : cases) {
    // The loop goes on after a mismatch, so the code is printed to show which row failed.
    EXPECT_EQ(Action::ErrorText(c.error, c.kind), wxString::FromUTF8(c.text)) << c.error;
  }
}

TEST(HyperLinkActionTest, KindNames) {
  // The position in this array is the kind's number, so the order matters: a kind inserted in the
  // middle would shift every name after it.
  const char* names[] = {"None", "User defined", "Open", "Print", "Explore", "E-mail"};
  for (int kind = 0; kind < 6; ++kind) EXPECT_EQ(Action::KindName(kind), names[kind]);
  // 6 is the first number past the last kind; it yields an empty name rather than an error text.
  EXPECT_EQ(Action::KindName(6), "");
}

TEST(HyperLinkActionTest, ConstructedAsOpenWithoutError) {
  Action action;
  EXPECT_EQ(action.GetKind(), Action::ID_HLACTION_OPEN);
  EXPECT_EQ(action.GetShowCommand(), 1);
  EXPECT_EQ(action.GetLastError(), Action::kNoError);
  EXPECT_EQ(action.GetRecipient(), nullptr);
}

TEST(HyperLinkActionTest, NoneSucceedsWithoutDoingAnything) {
  vigil::test::MessageRecorder messages;
  Action action;
  action.Assign(Action::ID_HLACTION_NONE, "x", "", "", 1, wxEVT_NULL, nullptr);
  // Reporting is asked for here, so the empty recorder below shows that success stays silent even
  // then.
  EXPECT_TRUE(action.Run(true));
  EXPECT_EQ(action.GetLastError(), Action::kNoError);
  EXPECT_TRUE(messages.Messages().empty());
}

TEST(HyperLinkActionTest, UnknownKindFailsAndReportsOnlyWhenAsked) {
  for (bool report : {true, false}) {
    vigil::test::MessageRecorder messages;
    vigil::test::BeepRecorder beeps;
    Action action;
    // Kind 7 lies outside the named range of 0 to 5.
    action.Assign(7, "x", "", "", 1, wxEVT_NULL, nullptr);
    EXPECT_FALSE(action.Run(report));
    // The error code is stored in both passes; the flag decides only whether the operator sees and
    // hears it.
    EXPECT_EQ(action.GetLastError(), Action::kUnknownAction);
    if (report) {
      // ASSERT rather than EXPECT, because the next line indexes the first message and needs it to
      // exist.
      ASSERT_EQ(messages.Texts(), std::vector<std::string>{"Failed to execute unknown action!"});
      // The mask keeps only the icon bits, so the choice of buttons does not affect the
      // comparison.
      EXPECT_EQ(messages.Messages()[0].style & MB_ICON_MASK, unsigned(MB_ICONERROR));
      EXPECT_EQ(beeps.Sounds(), std::vector<std::string>{"MessageBeep"});
    } else {
      EXPECT_TRUE(messages.Messages().empty());
      EXPECT_TRUE(beeps.Sounds().empty());
    }
  }
}

TEST(HyperLinkActionTest, UserDefinedSendsToTheRecipient) {
  wxEvtHandler recipient;
  long answer = 0;
  Action* seen = nullptr;
  // The handler captures `answer` by reference, so each block below changes the recipient's reply
  // without binding again.
  recipient.Bind(EVT_TEST_USER_MESSAGE, [&](HyperLinkUserEvent& event) {
    seen = event.GetAction();
    event.SetResult(answer);
  });
  Action action;
  action.Assign(Action::ID_HLACTION_USERDEFINED, "", "", "", 1, EVT_TEST_USER_MESSAGE, &recipient);

  {
    vigil::test::MessageRecorder messages;
    answer = 0;  // a recipient answering 0 makes the action fail
    EXPECT_FALSE(action.Run(true));
    // Checked straight after Run with no event dispatched in between: the event must be handled
    // before Run returns, since its result decides the return value.
    EXPECT_EQ(seen, &action);
    EXPECT_EQ(action.GetLastError(), Action::kUserMessageFailed);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"User defined action failed!"});
  }
  {
    vigil::test::MessageRecorder messages;
    answer = 1;
    EXPECT_TRUE(action.Run(true));
    // The same action failed in the block above, so this also shows that a successful run clears
    // the earlier error.
    EXPECT_EQ(action.GetLastError(), Action::kNoError);
    EXPECT_TRUE(messages.Messages().empty());
  }
  // Without a recipient nothing answers.
  action.Assign(Action::ID_HLACTION_USERDEFINED, "", "", "", 1, EVT_TEST_USER_MESSAGE, nullptr);
  // A missing recipient ends in the same error code as one that answers 0.
  EXPECT_FALSE(action.Run(false));
  EXPECT_EQ(action.GetLastError(), Action::kUserMessageFailed);
}

TEST(HyperLinkActionTest, EmailOpensMailtoAndKeepsTheAddress) {
  // Must exist before Run: its constructor puts the script on PATH and opens the FIFO that the
  // script writes to.
  FakeProgram xdgOpen("xdg-open");
  Action action;
  action.Assign(Action::ID_HLACTION_EMAIL, "ops@example.org", "", "", 1, wxEVT_NULL, nullptr);
  ASSERT_TRUE(action.Run(false));
  EXPECT_EQ(xdgOpen.WaitForArguments(), "mailto:ops@example.org\n");
  // The mailto: prefix is only for the launched program; the stored address stays as assigned, so
  // the action can be run again.
  EXPECT_EQ(action.GetFile(), "ops@example.org");
  // Values above 32 mean started, in line with the failure texts, which end at 32.
  EXPECT_GT(action.GetResultInstance(), 32);
}

TEST(HyperLinkActionTest, EmailWithoutProgramKeepsTheAddressAndReports) {
  vigil::test::TempDir empty;
  // Declared after the empty folder, so PATH is restored before that folder is removed.
  PathOverride path(empty.Path());
  vigil::test::MessageRecorder messages;
  Action action;
  action.Assign(Action::ID_HLACTION_EMAIL, "ops@example.org", "", "", 1, wxEVT_NULL, nullptr);
  EXPECT_FALSE(action.Run(true));
  EXPECT_EQ(action.GetFile(), "ops@example.org");
  EXPECT_EQ(action.GetLastError(), SE_ERR_NOASSOC);
  // The result instance is just 0 on failure; the reason has to be read from GetLastError.
  EXPECT_EQ(action.GetResultInstance(), 0);
  EXPECT_EQ(messages.Texts().size(), 1u);
}

TEST(HyperLinkActionTest, OpenAddressAndFiles) {
  FakeProgram xdgOpen("xdg-open");
  vigil::test::TempDir data;
  vigil::test::WriteFileBytes(data.File("report.txt"), "text");

  Action action;
  action.Assign(Action::ID_HLACTION_OPEN, "https://example.org/upgrade", "", "", 1, wxEVT_NULL,
                nullptr);
  // Stops the test when nothing was launched; otherwise the wait below would sit out its 30-second
  // limit.
  ASSERT_TRUE(action.Run(false));
  EXPECT_EQ(xdgOpen.WaitForArguments(), "https://example.org/upgrade\n");

  // A relative name is found in the default folder.
  action.Assign(Action::ID_HLACTION_OPEN, "report.txt", "", wxString::FromUTF8(data.Path()), 1,
                wxEVT_NULL, nullptr);
  ASSERT_TRUE(action.Run(false));
  // The program receives the full path, built from the default folder and the relative name.
  EXPECT_EQ(xdgOpen.WaitForArguments(), data.File("report.txt") + "\n");

  action.Assign(Action::ID_HLACTION_EXPLORE, wxString::FromUTF8(data.Path()), "", "", 1,
                wxEVT_NULL, nullptr);
  ASSERT_TRUE(action.Run(false));
  EXPECT_EQ(xdgOpen.WaitForArguments(), data.Path() + "\n");
}

TEST(HyperLinkActionTest, ShellFailuresCarryTheirCode) {
  // Present so that a missing program cannot cause these failures; that would give SE_ERR_NOASSOC
  // instead.
  FakeProgram xdgOpen("xdg-open");
  vigil::test::TempDir data;
  vigil::test::WriteFileBytes(data.File("plan.bmp"), "BM");
  struct Case {
    int kind;
    std::string file;
    int error;
    const char* text;
  };
  // A missing file in an existing folder is "file not found", while a missing folder is "path not
  // found". Exploring plan.bmp gives the latter too, because it exists but is not a folder.
  const Case cases[] = {
      {Action::ID_HLACTION_OPEN, data.File("absent.txt"), SE_ERR_FNF,
       "The specified file was not found."},
      {Action::ID_HLACTION_OPEN, data.File("no-folder/absent.txt"), SE_ERR_PNF,
       "The specified path was not found."},
      {Action::ID_HLACTION_EXPLORE, data.File("plan.bmp"), SE_ERR_PNF,
       "The specified path was not found."},
  };
  for (const Case& c : cases) {
    vigil::test::MessageRecorder messages;
    Action action;
    action.Assign(c.kind, wxString::FromUTF8(c.file), "", "", 1, wxEVT_NULL, nullptr);
    EXPECT_FALSE(action.Run(true)) << c.file;
    EXPECT_EQ(action.GetLastError(), c.error) << c.file;
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{c.text}) << c.file;
  }
}

TEST(HyperLinkActionTest, PrintGoesToLp) {
  FakeProgram lp("lp");
  vigil::test::TempDir data;
  vigil::test::WriteFileBytes(data.File("qr.jpg"), "x");
  Action action;
  action.Assign(Action::ID_HLACTION_PRINT, wxString::FromUTF8(data.File("qr.jpg")), "", "", 1,
                wxEVT_NULL, nullptr);
  ASSERT_TRUE(action.Run(false));
  // The single line shows that lp gets the file's path and no options.
  EXPECT_EQ(lp.WaitForArguments(), data.File("qr.jpg") + "\n");
}

TEST(ShellOpenTest, ExecutableRunsWithParametersInItsFolder) {
  FakeProgram tool("tool");
  EXPECT_EQ(RunShellAction("open", wxString::FromUTF8(tool.Path()), "-a \"two words\"",
                           wxString::FromUTF8(tool.Folder())),
            kShellActionStarted);
  // The quotes group words and are then dropped: -a "two words" arrives as two arguments, not
  // three.
  EXPECT_EQ(tool.WaitForArguments(), "-a\ntwo words\n");
}

// A default folder that does not exist is a path not found, not a missing program.
TEST(ShellOpenTest, MissingDefaultFolder) {
  // Both programs and the report exist, leaving the folder as the only cause of failure, for a
  // directly run program as well as for a document.
  FakeProgram tool("tool");
  FakeProgram xdgOpen("xdg-open");
  vigil::test::TempDir data;
  vigil::test::WriteFileBytes(data.File("report.txt"), "text");
  const wxString missing = wxString::FromUTF8(data.File("gone"));
  EXPECT_EQ(RunShellAction("open", wxString::FromUTF8(tool.Path()), "", missing), SE_ERR_PNF);
  EXPECT_EQ(RunShellAction("open", wxString::FromUTF8(data.File("report.txt")), "", missing),
            SE_ERR_PNF);
}

TEST(ShellOpenTest, TextEditorFromVisual) {
  FakeProgram editor("my-editor");
  // VISUAL may hold a command with options: it is split at the space, and the file's path is added
  // as the last argument.
  setenv("VISUAL", (editor.Path() + " --wait").c_str(), 1);
  EXPECT_TRUE(OpenInTextEditor("/tmp/report.txt"));
  EXPECT_EQ(editor.WaitForArguments(), "--wait\n/tmp/report.txt\n");
  // The environment is shared by the whole process; a value left here would point later tests at a
  // script whose folder is gone.
  unsetenv("VISUAL");
}

TEST(ShellOpenTest, TextEditorFallsBackToXdgOpen) {
  FakeProgram xdgOpen("xdg-open");
  // The developer's own environment may set VISUAL, which would take precedence over xdg-open.
  unsetenv("VISUAL");
  EXPECT_TRUE(OpenInTextEditor("/tmp/report.txt"));
  EXPECT_EQ(xdgOpen.WaitForArguments(), "/tmp/report.txt\n");
}

TEST(ShellOpenTest, NoProgramAtAll) {
  vigil::test::TempDir empty;
  PathOverride path(empty.Path());
  unsetenv("VISUAL");
  EXPECT_FALSE(OpenInTextEditor("/tmp/report.txt"));
  EXPECT_EQ(RunShellAction("open", "https://example.org", "", ""), SE_ERR_NOASSOC);
  // An address fails with the same code under the "edit" verb as under "open".
  EXPECT_EQ(RunShellAction("edit", "https://example.org", "", ""), SE_ERR_NOASSOC);
}

}  // namespace
}  // namespace vigil::widgets
