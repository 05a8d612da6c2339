// The program's dialog sink asked from a thread other than the UI thread: the box is
// shown by the UI thread, with the text, and the asking thread waits for the operator's
// answer; the program's close ends the wait with the answer of a closed box, and after
// it no box is shown.
#include "platform/dialog_message_sink.h"
#include "platform/main_thread_answer.h"
#include "platform/message_box.h"
#include "private_x_server.h"
#include "test_deadline.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/modalhook.h>
#include <wx/thread.h>

#include <chrono>
#include <future>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace vigil {
namespace {

// Records each box the UI thread shows and ends it with `button` (wxID_OK is Retry).
class CloseEveryBox : public wxModalDialogHook {
 public:
  explicit CloseEveryBox(int button = wxID_CANCEL) : m_button(button) { Register(); }
  ~CloseEveryBox() override { Unregister(); }
  std::vector<std::string> texts;
  bool onUiThread = true;

 protected:
  int Enter(wxDialog* dialog) override {
    // The message box's ShowModal enters the hook once itself and once through the
    // dialog's ShowModal: it is ended once.
    if (dialog == m_last) return wxID_NONE;
    m_last = dialog;
    onUiThread = onUiThread && wxThread::IsMain();
    if (auto* box = dynamic_cast<wxGenericMessageDialog*>(dialog)) texts.push_back(box->GetMessage().utf8_string());
    dialog->CallAfter([dialog, button = m_button] { dialog->EndModal(button); });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

 private:
  int m_button;
  wxDialog* m_last = nullptr;
};

// The UI thread handles its events until `answer` is ready; the limit only ends a hang.
void HandleEventsUntilReady(std::future<int>& answer) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (answer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
         std::chrono::steady_clock::now() < deadline) {
    while (wxTheApp->Pending()) wxTheApp->Dispatch();
    wxTheApp->ProcessPendingEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

TEST(DialogSinkThreadTest, BoxOfAnotherThreadIsShownByTheUiThreadWhichGivesTheAnswer) {
  InstallDialogMessageSink();
  const struct {
    int button;
    int answer;
  } cases[] = {{wxID_OK, IDRETRY}, {wxID_CANCEL, IDCANCEL}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    CloseEveryBox boxes(c.button);
    auto answer = std::async(std::launch::async, [] {
      return AfxMessageBox("The controller does not answer.", MB_RETRYCANCEL | MB_ICONWARNING);
    });
    HandleEventsUntilReady(answer);
    ASSERT_EQ(answer.wait_for(std::chrono::milliseconds(0)), std::future_status::ready);
    EXPECT_EQ(answer.get(), c.answer);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"The controller does not answer."});
    EXPECT_TRUE(boxes.onUiThread);
  }
  SetMessageSink({});
}

// Last in this file: the close is for good.
TEST(DialogSinkThreadTest, TheProgramsCloseEndsTheWaitAndNoBoxComesAfter) {
  InstallDialogMessageSink();
  CloseEveryBox boxes(wxID_OK);
  while (wxTheApp->Pending()) wxTheApp->Dispatch();
  wxTheApp->ProcessPendingEvents();
  // Asked while the UI thread handles no events: once the question waits for the UI
  // thread (its call to the UI thread is queued), the close ends the wait, and the box is
  // answered as closed, never shown.
  auto answer = std::async(std::launch::async, [] {
    return AfxMessageBox("The controller does not answer.", MB_RETRYCANCEL | MB_ICONWARNING);
  });
  while (!wxTheApp->HasPendingEvents() && answer.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
    std::this_thread::yield();
  ASSERT_TRUE(wxTheApp->HasPendingEvents()) << "the question was answered without the UI thread";
  EndMainThreadAnswers();
  ASSERT_EQ(answer.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "the close did not end the wait";
  EXPECT_EQ(answer.get(), IDCANCEL);
  // A box asked after the close is answered at once.
  auto later = std::async(std::launch::async, [] { return AfxMessageBox("Later.", MB_RETRYCANCEL); });
  ASSERT_EQ(later.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(later.get(), IDCANCEL);
  while (wxTheApp->Pending()) wxTheApp->Dispatch();
  wxTheApp->ProcessPendingEvents();
  EXPECT_TRUE(boxes.texts.empty());
  SetMessageSink({});
}

}  // namespace
}  // namespace vigil

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  vigil::test::InstallTestDeadline(60);
  vigil::test::PrivateXServer server;
  if (!server.Start()) std::cerr << "no private Xvfb; using DISPLAY as it is\n";
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv)) {
    std::cerr << "cannot start wxWidgets (no display?)\n";
    return 1;
  }
  const int rc = RUN_ALL_TESTS();
  wxEntryCleanup();
  return rc;
}
