// One close of the main window, asked for as the title bar's close button asks (the
// window manager's WM_DELETE_WINDOW), while the program is inside a loop of its own: a
// modal window (the download window) is ended and the program closes once its loop has
// returned; a print of the user editor that waits for its printer keeps the editor and
// the main window until it has ended, and the program then closes with it.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/print.h>
#include <wx/printdlg.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <functional>
#include <string>

#include "access/user/editor/ui/card_edit.h"
#include "app/tool_commands.h"
#include "link/download/ui/download_dialog.h"
#include "resources/string_table.h"
#include "shell/frame/command_ids.h"
#include "shell/login/login_accounts.h"
#include "widgets/default_printer.h"
#include "wired_main_window.h"

#include <dlfcn.h>

#include <X11/Xlib.h>

namespace vigil {
namespace {

void Dispatch() { test::DispatchWaiting(); }

// Asks the shown top-level `window` to close as its title bar's close button does: the
// window manager's WM_DELETE_WINDOW, sent from a display connection of its own.
bool AskToClose(wxWindow* window) {
  using WidgetWindow = void* (*)(void* widget);
  using WindowXid = unsigned long (*)(void* window);
  const auto widgetWindow = reinterpret_cast<WidgetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
  const auto xid = reinterpret_cast<WindowXid>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
  void* toolkitWindow = widgetWindow && window->GetHandle() ? widgetWindow(window->GetHandle()) : nullptr;
  Display* display = XOpenDisplay(nullptr);
  if (!display || !xid || !toolkitWindow) {
    if (display) XCloseDisplay(display);
    return false;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = xid(toolkitWindow);
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(display, event.xclient.window, False, NoEventMask, &event) != 0;
  XSync(display, False);
  XCloseDisplay(display);
  return sent;
}

// A print that waits for its printer, as the desktop's print does while its print
// services answer: it is marked as a modal dialog of the toolkit's (as the toolkit's own
// print marks itself) and runs the toolkit's loop until the test lets it end. The
// default printer's look-up answers with it.
class WaitingPrinting {
 public:
  // Runs inside the print's loop; the print ends when it returns.
  std::function<void()> whilePrinting;
  int prints = 0;

  WaitingPrinting() {
    wxPrintFactory::SetPrintFactory(new Factory(*this));
    widgets::SetPrinterLookup([](std::chrono::milliseconds, widgets::PrinterFound found) {
      wxTheApp->CallAfter([found] { found("Waiting printer"); });
    });
  }
  ~WaitingPrinting() {
    widgets::SetPrinterLookup({});
    wxPrintFactory::SetPrintFactory(new wxNativePrintFactory);
  }

 private:
  class Printer : public wxPrinterBase {
   public:
    Printer(wxPrintDialogData* data, WaitingPrinting& owner) : wxPrinterBase(data), m_owner(owner) {}
    bool Setup(wxWindow*) override { return false; }
    wxDC* PrintDialog(wxWindow*) override { return nullptr; }
    bool Print(wxWindow* parent, wxPrintout*, bool) override {
      ++m_owner.prints;
      wxDialog marker(parent, wxID_ANY, "Print");
      if (wxModalDialogHook::CallEnter(&marker) != wxID_NONE) return false;
      if (m_owner.whilePrinting) m_owner.whilePrinting();
      wxModalDialogHook::CallExit(&marker);
      sm_lastError = wxPRINTER_NO_ERROR;
      return true;
    }

   private:
    WaitingPrinting& m_owner;
  };
  class Factory : public wxNativePrintFactory {
   public:
    explicit Factory(WaitingPrinting& owner) : m_owner(owner) {}
    wxPrinterBase* CreatePrinter(wxPrintDialogData* data) override { return new Printer(data, m_owner); }

   private:
    WaitingPrinting& m_owner;
  };
};

class MainWindowClose : public test::WiredMainWindow {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CreateMainWindow(0xFF));
    g_login.SetAccount(0, "desk", "desk", 63, 0xFF);
    BindToolCommands(*m_frame);
    m_frame->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
      ++m_closes;
      event.Skip();
    });
    m_frame->Show();
    Dispatch();
  }

  bool Run(int id) {
    wxCommandEvent command(wxEVT_MENU, id);
    return m_frame->GetEventHandler()->ProcessEvent(command);
  }

  // Runs the toolkit's loop, as the program does, until the main window is gone; the
  // fixture then has no window to destroy.
  bool ProgramCloses(const wxWeakRef<CMainFrame>& frame) {
    if (frame && !test::RunLoopUntilDestroyed(m_frame)) return false;
    m_frame = nullptr;
    Dispatch();
    return true;
  }

  int m_closes = 0;
};

// The second press and release of a double click on `button`, as the toolkit hands them
// over.
void SecondClickOfADoubleClick(wxWindow* button) {
  for (const wxEventType type : {wxEVT_LEFT_DCLICK, wxEVT_LEFT_UP}) {
    wxMouseEvent press(type);
    press.SetEventObject(button);
    press.SetPosition(wxPoint(button->GetClientSize().x / 2, button->GetClientSize().y / 2));
    button->GetEventHandler()->ProcessEvent(press);
  }
}

// The user editor the main window's command opened.
CCardEdit* OpenedEditor() {
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* editor = dynamic_cast<CCardEdit*>(window)) return editor;
  return nullptr;
}

// Calls `onEnter` inside the loop of each modal dialog that opens.
class WhenShown : public wxModalDialogHook {
 public:
  explicit WhenShown(std::function<void(wxDialog*)> onEnter) : m_onEnter(std::move(onEnter)) { Register(); }
  ~WhenShown() override { Unregister(); }

 protected:
  int Enter(wxDialog* dialog) override {
    wxTheApp->CallAfter([this, dialog] { m_onEnter(dialog); });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

 private:
  std::function<void(wxDialog*)> m_onEnter;
};

// Ends a modal dialog that a lost close left on the screen (a bound against a hang).
class DialogEnder : public wxTimer {
 public:
  explicit DialogEnder(wxDialog* dialog) : m_dialog(dialog) {}
  void Notify() override {
    if (m_dialog && m_dialog->IsModal()) {
      ended = true;
      m_dialog->EndModal(wxID_ABORT);
    }
  }
  bool ended = false;

 private:
  wxWeakRef<wxDialog> m_dialog;
};

TEST_F(MainWindowClose, TheTitleBarsCloseUnderTheDownloadWindowEndsItAndThenTheProgram) {
  bool asked = false;
  std::unique_ptr<DialogEnder> ender;
  WhenShown shown([&](wxDialog* dialog) {
    if (!dynamic_cast<CDownload*>(dialog)) return;
    asked = AskToClose(m_frame);
    ender = std::make_unique<DialogEnder>(dialog);
    ender->StartOnce(20000);
  });
  wxWeakRef<CMainFrame> frame(m_frame);
  ASSERT_TRUE(Run(ID_SET_DOWNLOAD));
  EXPECT_TRUE(asked);
  ASSERT_TRUE(ender);
  EXPECT_FALSE(ender->ended) << "the close was lost: the download window stayed until the test ended it";
  EXPECT_GE(m_closes, 1);
  ender.reset();
  // Still there when the download window's loop returned; gone once the program's loop
  // runs again, without a second close.
  ASSERT_TRUE(frame);
  EXPECT_TRUE(ProgramCloses(frame)) << "one close did not end the program";
  EXPECT_EQ(frame.get(), nullptr);
}

// The second click of a double click on the QR button prints; while the print waits for
// its printer, the main window's title bar close and the editor's exit button are asked
// for: neither window goes from under the print. Once it has ended, the editor closes
// and the one close ends the program.
TEST_F(MainWindowClose, ClosesDuringTheEditorsPrintWaitForThePrintToEnd) {
  WaitingPrinting printing;
  ASSERT_TRUE(Run(ID_SET_CARD_EDIT));
  Dispatch();
  CCardEdit* opened = OpenedEditor();
  ASSERT_NE(opened, nullptr);
  wxWeakRef<CCardEdit> editor(opened);
  wxWeakRef<CMainFrame> frame(m_frame);

  bool asked = false, frameKept = false, editorKept = false;
  int closesDuringPrint = 0;
  printing.whilePrinting = [&] {
    asked = AskToClose(m_frame);
    // The close comes in (and is put off) while the print's loop runs.
    test::DispatchUntil([&] { return m_closes > 0; });
    closesDuringPrint = m_closes;
    wxCommandEvent exit(wxEVT_BUTTON, wxID_CANCEL);
    editor->GetEventHandler()->ProcessEvent(exit);
    // Several rounds with idle time, where windows are deleted.
    for (int round = 0; round < 5; ++round) Dispatch();
    frameKept = frame.get() != nullptr;
    editorKept = editor.get() != nullptr;
  };

  wxWindow* qr = opened->FindWindow(CCardEdit::IDC_QR_CODE);
  ASSERT_NE(qr, nullptr);
  SecondClickOfADoubleClick(qr);
  ASSERT_TRUE(test::DispatchUntil([&] { return printing.prints > 0; })) << "the print did not start";

  EXPECT_TRUE(asked);
  EXPECT_EQ(closesDuringPrint, 1);
  EXPECT_TRUE(frameKept) << "the main window went from under the print";
  EXPECT_TRUE(editorKept) << "the editor went from under its own print";
  EXPECT_TRUE(ProgramCloses(frame)) << "one close did not end the program once the print had ended";
  EXPECT_EQ(editor.get(), nullptr);
  EXPECT_EQ(m_closes, 2) << "the close asked for, and the one carried out after the print";
}

// A second print started inside the first's loop (another double click while the first
// waits) ends first: the editor's exit asked for then still waits for the first.
TEST_F(MainWindowClose, TheEditorsExitWaitsForAPrintThatAnotherStartedInside) {
  WaitingPrinting printing;
  ASSERT_TRUE(Run(ID_SET_CARD_EDIT));
  Dispatch();
  CCardEdit* opened = OpenedEditor();
  ASSERT_NE(opened, nullptr);
  wxWeakRef<CCardEdit> editor(opened);
  wxWindow* qr = opened->FindWindow(CCardEdit::IDC_QR_CODE);
  ASSERT_NE(qr, nullptr);
  bool secondEnded = false, editorKept = false;
  printing.whilePrinting = [&] {
    if (printing.prints != 1) return;  // the second print ends at once
    SecondClickOfADoubleClick(qr);
    secondEnded = test::DispatchUntil([&] { return printing.prints == 2; });
    wxCommandEvent exit(wxEVT_BUTTON, wxID_CANCEL);
    editor->GetEventHandler()->ProcessEvent(exit);
    for (int round = 0; round < 5; ++round) Dispatch();
    editorKept = editor.get() != nullptr;
  };
  SecondClickOfADoubleClick(qr);
  ASSERT_TRUE(test::DispatchUntil([&] { return printing.prints > 0; })) << "the print did not start";
  EXPECT_TRUE(secondEnded);
  EXPECT_TRUE(editorKept) << "the editor went from under its first print";
  // Once the first print has ended, the exit asked for closes the editor.
  EXPECT_TRUE(test::DispatchUntil([&] { return !editor; }));
}

}  // namespace
}  // namespace vigil
