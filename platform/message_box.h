#pragma once
// Message boxes go through one replaceable sink: the GUI installs a sink that shows a
// wx dialog, tests install one that records the text and answers. Code never opens a
// message dialog directly.
#include <wx/string.h>

#include <functional>

namespace vigil {

// Button sets and icons, combined with | as in the classic message-box style word.
enum MessageStyle : unsigned {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_ABORTRETRYIGNORE = 0x2,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_RETRYCANCEL = 0x5,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
  MB_ICONINFORMATION = 0x40,
  MB_DEFBUTTON2 = 0x100,
};
constexpr unsigned MB_BUTTON_MASK = 0xF;
constexpr unsigned MB_ICON_MASK = 0xF0;

// Answers.
enum MessageAnswer : int {
  IDOK = 1,
  IDCANCEL = 2,
  IDABORT = 3,
  IDRETRY = 4,
  IDIGNORE = 5,
  IDYES = 6,
  IDNO = 7,
};

struct MessageRequest {
  wxString text;
  wxString caption;  // empty: the program's name
  unsigned style = MB_OK;
};

using MessageSink = std::function<int(const MessageRequest&)>;

// Installs a sink and returns the one it replaces. An empty sink restores the default,
// which writes the text to standard error and answers with the first button.
MessageSink SetMessageSink(MessageSink sink);

// Shows a message through the current sink and returns the answer.
int MessageBox(const wxString& text, const wxString& caption = wxString(),
               unsigned style = MB_OK);

// The application-level form: caption is the program's name.
int AfxMessageBox(const wxString& text, unsigned style = MB_OK);

// The answer that the first button of a style gives (IDOK, IDYES, IDRETRY, IDABORT).
int FirstButtonAnswer(unsigned style);

// The answer of a box that was closed rather than answered: IDOK where OK is the only
// button, IDABORT for Abort/Retry/Ignore, IDCANCEL otherwise.
int ClosedBoxAnswer(unsigned style);

// The sink of a program that is ending with nobody to answer (a session ending): the
// text goes to standard error and the box is answered as closed (ClosedBoxAnswer).
int ReportAsClosedOnStandardError(const MessageRequest& request);

}  // namespace vigil
