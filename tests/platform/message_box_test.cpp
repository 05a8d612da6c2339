/*
 * Checks the message functions through a recorder that stands in as the message sink: each box
 * asked for is kept with its text, caption and style, and answered from a queue or with a default.
 * The answers that follow from a style alone are checked by direct calls, and system errors are
 * checked both as text and as the box they raise.
 */
#include "platform/message_box.h"
#include "platform/system_error.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace vigil {
namespace {

TEST(MessageSink, RecordsTextAndGivesQueuedAnswers) {
  test::MessageRecorder recorder;
  recorder.QueueAnswer(IDCANCEL);
  EXPECT_EQ(MessageBox("Retry?", "Server", MB_RETRYCANCEL | MB_ICONWARNING), IDCANCEL);
  // The one queued answer was spent on the box before, so this one falls back to IDOK.
  EXPECT_EQ(AfxMessageBox("Saved"), IDOK);
  ASSERT_EQ(recorder.Messages().size(), 2u);
  EXPECT_EQ(recorder.Messages()[0].caption, "Server");
  // The style also carries the icon bits; the mask leaves only the button set to compare.
  EXPECT_EQ(recorder.Messages()[0].style & MB_BUTTON_MASK, unsigned(MB_RETRYCANCEL));
  EXPECT_EQ(recorder.Texts(), (std::vector<std::string>{"Retry?", "Saved"}));
}

TEST(MessageSink, FirstButtonAndClosedBoxAnswersByStyle) {
  struct Case { unsigned style; int first; int closed; };
  for (auto c : {Case{MB_OK, IDOK, IDOK}, Case{MB_OKCANCEL, IDOK, IDCANCEL},
                 Case{MB_YESNO, IDYES, IDCANCEL},
                 Case{MB_YESNOCANCEL | MB_ICONQUESTION, IDYES, IDCANCEL},
                 Case{MB_RETRYCANCEL, IDRETRY, IDCANCEL},
                 Case{MB_ABORTRETRYIGNORE, IDABORT, IDABORT}}) {
    EXPECT_EQ(FirstButtonAnswer(c.style), c.first) << c.style;
    // A box closed rather than answered never retries.
    EXPECT_EQ(ClosedBoxAnswer(c.style), c.closed) << c.style;
  }
}

TEST(MessageSink, RecorderRestoresThePreviousSink) {
  test::MessageRecorder outer;
  {
    test::MessageRecorder inner;
    AfxMessageBox("inner");
    EXPECT_EQ(inner.Messages().size(), 1u);
  }
  // The inner recorder's end has put the outer one back as the sink, so only this box reaches it.
  AfxMessageBox("outer");
  EXPECT_EQ(outer.Texts(), std::vector<std::string>{"outer"});
}

TEST(SystemError, ShowsErrnoTextCaptionedWithTheFile) {
  test::MessageRecorder recorder;
  ShowSystemErrorMessage(ENOENT, "Default.usr");
  ASSERT_EQ(recorder.Messages().size(), 1u);
  EXPECT_EQ(recorder.Messages()[0].caption, "Default.usr");
  EXPECT_EQ(recorder.Messages()[0].text, "No such file or directory");
  EXPECT_EQ(SystemErrorText(ENOSPC), "No space left on device");
}

}  // namespace
}  // namespace vigil
