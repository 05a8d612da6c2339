// The program's dialog sink asked from a thread other than the UI thread: the box is
// shown by the UI thread, with the text, and the asking thread gets the answer of a
// closed box at once.
#include "platform/dialog_message_sink.h"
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

// Records each box the UI thread shows and closes it.
class CloseEveryBox : public wxModalDialogHook {
 public:
  CloseEveryBox() { Register(); }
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
    dialog->CallAfter([dialog] { dialog->EndModal(wxID_CANCEL); });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

 private:
  wxDialog* m_last = nullptr;
};

TEST(DialogSinkThreadTest, BoxOfAnotherThreadIsShownByTheUiThread) {
  InstallDialogMessageSink();
  CloseEveryBox boxes;
  auto answer = std::async(std::launch::async, [] {
    return AfxMessageBox("The scheduled export failed.", MB_RETRYCANCEL | MB_ICONWARNING);
  });
  ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready)
      << "the asking thread waited for the UI thread";
  EXPECT_EQ(answer.get(), IDCANCEL);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (boxes.texts.empty() && std::chrono::steady_clock::now() < deadline) {
    while (wxTheApp->Pending()) wxTheApp->Dispatch();
    wxTheApp->ProcessPendingEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"The scheduled export failed."});
  EXPECT_TRUE(boxes.onUiThread);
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
