#include "platform/dialog_message_sink.h"

#include "platform/main_thread_answer.h"
#include "platform/message_box.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>
#include <wx/generic/msgdlgg.h>

namespace vigil {
namespace {

long DialogStyle(unsigned style) {
  long wxStyle = 0;
  switch (style & MB_BUTTON_MASK) {
    case MB_OKCANCEL: wxStyle = wxOK | wxCANCEL; break;
    case MB_YESNO: wxStyle = wxYES_NO; break;
    case MB_YESNOCANCEL: wxStyle = wxYES_NO | wxCANCEL; break;
    // Retry/Cancel and Abort/Retry/Ignore are shown as OK/Cancel with relabelled buttons.
    case MB_RETRYCANCEL:
    case MB_ABORTRETRYIGNORE: wxStyle = wxOK | wxCANCEL; break;
    default: wxStyle = wxOK; break;
  }
  switch (style & MB_ICON_MASK) {
    case MB_ICONERROR: wxStyle |= wxICON_ERROR; break;
    case MB_ICONQUESTION: wxStyle |= wxICON_QUESTION; break;
    case MB_ICONWARNING: wxStyle |= wxICON_WARNING; break;
    case MB_ICONINFORMATION: wxStyle |= wxICON_INFORMATION; break;
    default: break;
  }
  if (style & MB_DEFBUTTON2) wxStyle |= (wxStyle & wxYES_NO) ? wxNO_DEFAULT : wxCANCEL_DEFAULT;
  return wxStyle;
}

int ShowDialog(const MessageRequest& request) {
  // Windows belong to the UI thread: a box asked for by another thread is shown there,
  // and the asking thread waits for the operator's answer (the program's close ends the
  // wait as if the box had been closed).
  if (!wxThread::IsMain())
    return AskMainThread([request] { return ShowDialog(request); }, ClosedBoxAnswer(request.style));
  const unsigned buttons = request.style & MB_BUTTON_MASK;
  wxString caption = request.caption.empty() && wxTheApp ? wxTheApp->GetAppDisplayName()
                                                          : request.caption;
  // The generic dialog runs the program's own modal loop, so that a close request (the
  // main window closed, a signal) can end it as it ends the program's other dialogs;
  // the toolkit's native box would wait for a click.
  wxGenericMessageDialog dialog(nullptr, request.text, caption, DialogStyle(request.style));
  if (buttons == MB_RETRYCANCEL) dialog.SetOKCancelLabels(_("&Retry"), _("Cancel"));
  if (buttons == MB_ABORTRETRYIGNORE) dialog.SetOKCancelLabels(_("&Retry"), _("&Abort"));
  switch (dialog.ShowModal()) {
    case wxID_YES: return IDYES;
    case wxID_NO: return IDNO;
    case wxID_CANCEL:
      // The Cancel (or Abort) button, or the box ended by the program's close.
      return ClosedBoxAnswer(request.style);
    default:
      return buttons == MB_RETRYCANCEL || buttons == MB_ABORTRETRYIGNORE ? IDRETRY : IDOK;
  }
}

}  // namespace

void InstallDialogMessageSink() { SetMessageSink(ShowDialog); }

}  // namespace vigil
