/*
 * Runs a stored action by its kind: nothing, an event to a recipient, or a shell call. Run works
 * on the object's own fields, with a copy taken first; a failure or a shell success puts the
 * fields back while the error and result of the run stay. ReportError then turns the stored error
 * and kind into a message.
 */
#include "widgets/hyperlink_action.h"

#include "platform/beep.h"
#include "platform/message_box.h"
#include "widgets/shell_open.h"

#include <wx/app.h>

namespace vigil::widgets {

wxEvtHandler* COXHyperLinkAction::Broadcast() {
  // Only its address matters: Run compares the recipient with it and never sends it an event.
  static wxEvtHandler broadcast;
  return &broadcast;
}

void COXHyperLinkAction::Reset() {
  m_nActionID = ID_HLACTION_OPEN;
  m_sFile.clear();
  m_sParameters.clear();
  m_sDefaultFolder.clear();
  m_nShowCmd = 1;
  m_nUserMessage = wxEVT_NULL;
  m_pRecipient = nullptr;
  m_nError = kNoError;
  m_nResultInstance = 0;
}

void COXHyperLinkAction::Assign(int kind, const wxString& file, const wxString& parameters,
                                const wxString& defaultFolder, int showCommand,
                                wxEventType userMessage, wxEvtHandler* recipient) {
  m_nActionID = kind;
  m_sFile = file;
  m_sParameters = parameters;
  m_sDefaultFolder = defaultFolder;
  m_nShowCmd = showCommand;
  m_nUserMessage = userMessage;
  m_pRecipient = recipient;
}

void COXHyperLinkAction::RestoreFrom(const COXHyperLinkAction& saved) {
  // The assignment below overwrites all fields, so the outcome of this run is carried across it.
  const int error = m_nError;
  const int instance = m_nResultInstance;
  *this = saved;
  m_nError = error;
  m_nResultInstance = instance;
}

bool COXHyperLinkAction::Run(bool report) {
  const COXHyperLinkAction saved(*this);
  m_nResultInstance = 0;
  switch (m_nActionID) {
    case ID_HLACTION_NONE:
      m_nError = kNoError;
      return true;
    case ID_HLACTION_USERDEFINED: {
      long result = 0;
      if (m_pRecipient == Broadcast()) {
        if (wxTheApp) {
          // The handler runs later and its answer is not awaited: queuing alone counts as success.
          wxTheApp->QueueEvent(new HyperLinkUserEvent(
              m_nUserMessage, std::make_shared<COXHyperLinkAction>(*this)));
          result = 1;
        }
      } else if (m_pRecipient) {
        // The handler gets this very object and may change it; changes stay on success and are
        // undone on failure.
        HyperLinkUserEvent event(m_nUserMessage, this);
        m_pRecipient->ProcessEvent(event);
        result = event.GetResult();
      }
      // Zero also covers a null recipient and a broadcast without an application.
      if (result != 0) {
        m_nError = kNoError;
        return true;
      }
      m_nError = kUserMessageFailed;
      break;
    }
    case ID_HLACTION_OPEN:
    case ID_HLACTION_PRINT:
    case ID_HLACTION_EXPLORE:
    case ID_HLACTION_EMAIL: {
      const wxString verb = m_nActionID == ID_HLACTION_PRINT     ? "print"
                            : m_nActionID == ID_HLACTION_EXPLORE ? "explore"
                                                                 : "open";
      // Run's copy takes the prefix off again, so a repeated run does not add it twice.
      if (m_nActionID == ID_HLACTION_EMAIL) m_sFile = "mailto:" + m_sFile;
      const int code = RunShellAction(verb, m_sFile, m_sParameters, m_sDefaultFolder);
      // Shell results up to 32 are error codes: 2 ends up in m_nError, 42 in m_nResultInstance.
      if (code > 32) {
        RestoreFrom(saved);
        m_nResultInstance = code;
        m_nError = kNoError;
        return true;
      }
      m_nError = code;
      break;
    }
    default:
      m_nError = kUnknownAction;
      break;
  }
  // Done before the report, which names the kind that was asked for even if a handler changed it.
  RestoreFrom(saved);
  if (report) ReportError();
  return false;
}

wxString COXHyperLinkAction::KindName(int kind) {
  static const char* const names[] = {"None", "User defined", "Open", "Print", "Explore", "E-mail"};
  if (kind < 0 || kind > 5) return wxString();
  return names[kind];
}

// 0 is a shell error here, since success is kNoError (-1); only the user-defined failure text uses
// `kind`.
wxString COXHyperLinkAction::ErrorText(int error, int kind) {
  switch (error) {
    case kUserMessageFailed: return wxString::Format("%s action failed!", KindName(kind));
    case kUnknownAction: return "Failed to execute unknown action!";
    case 0: return "The operating system is out\nof memory or resources.";
    case 2: return "The specified file was not found.";
    case 3: return "The specified path was not found.";
    case 5: return "The operating system denied\naccess to the specified file.";
    case 8: return "There was not enough memory to complete the operation.";
    case 11: return "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).";
    case 26: return "A sharing violation occurred.";
    case 27: return "The filename association is\nincomplete or invalid.";
    case 28: return "The DDE transaction could not\nbe completed because the request timed out.";
    case 29: return "The DDE transaction failed.";
    case 30:
      return "The DDE transaction could not\nbe completed because other DDE transactions\nwere "
             "being processed.";
    case 31: return "There is no application associated\nwith the given filename extension.";
    case 32: return "The specified dynamic-link library was not found.";
    default: return "Unknown error!";
  }
}

void COXHyperLinkAction::ReportError() {
  if (m_nError == kNoError) return;
  vigil::MessageBeep();
  vigil::AfxMessageBox(ErrorText(m_nError, m_nActionID), vigil::MB_ICONERROR);
}

}  // namespace vigil::widgets
