#pragma once
// An action that a hyperlink runs: open, print or explore a file, folder or address,
// start an e-mail, or send a message to a window. It keeps the error of its last run
// and can report it to the operator.
#include <wx/event.h>
#include <wx/string.h>

#include <memory>

namespace vigil::widgets {

class COXHyperLinkAction;

// The event a user-defined action sends: the recipient's handler reads the action and
// answers with a non-zero result for success.
class HyperLinkUserEvent : public wxEvent {
 public:
  // Sent at once: the action is the caller's and outlives the event.
  HyperLinkUserEvent(wxEventType type, COXHyperLinkAction* action)
      : wxEvent(0, type), m_action(action) {}
  // Posted: the event carries its own copy of the action, since the action that ran may
  // have changed or gone before the handler runs.
  HyperLinkUserEvent(wxEventType type, std::shared_ptr<COXHyperLinkAction> copy)
      : wxEvent(0, type), m_action(copy.get()), m_copy(std::move(copy)) {}
  wxEvent* Clone() const override { return new HyperLinkUserEvent(*this); }
  COXHyperLinkAction* GetAction() const { return m_action; }
  void SetResult(long result) { m_result = result; }
  long GetResult() const { return m_result; }

 private:
  COXHyperLinkAction* m_action;
  std::shared_ptr<COXHyperLinkAction> m_copy;
  long m_result = 0;
};

class COXHyperLinkAction {
 public:
  enum Kind : int {
    ID_HLACTION_NONE = 0,
    ID_HLACTION_USERDEFINED = 1,
    ID_HLACTION_OPEN = 2,
    ID_HLACTION_PRINT = 3,
    ID_HLACTION_EXPLORE = 4,
    ID_HLACTION_EMAIL = 5,
  };
  // Error values besides the shell's 0 to 32.
  static constexpr int kNoError = -1;
  static constexpr int kUnknownAction = -2;
  static constexpr int kUserMessageFailed = -3;

  // The recipient that means "post to the application" instead of sending.
  static wxEvtHandler* Broadcast();

  COXHyperLinkAction() { Reset(); }
  COXHyperLinkAction(const COXHyperLinkAction&) = default;
  COXHyperLinkAction& operator=(const COXHyperLinkAction&) = default;
  virtual ~COXHyperLinkAction() = default;

  void Reset();
  void Assign(int kind, const wxString& file, const wxString& parameters,
              const wxString& defaultFolder, int showCommand, wxEventType userMessage,
              wxEvtHandler* recipient);

  // Runs the action; on failure reports the error when `report` is true.
  bool Run(bool report);
  // Shows the text of the last error in a message box; nothing when there is none.
  virtual void ReportError();

  int GetKind() const { return m_nActionID; }
  const wxString& GetFile() const { return m_sFile; }
  void SetFile(const wxString& file) { m_sFile = file; }
  const wxString& GetParameters() const { return m_sParameters; }
  const wxString& GetDefaultFolder() const { return m_sDefaultFolder; }
  int GetShowCommand() const { return m_nShowCmd; }
  wxEventType GetUserMessage() const { return m_nUserMessage; }
  wxEvtHandler* GetRecipient() const { return m_pRecipient; }
  int GetLastError() const { return m_nError; }
  // The shell's result of the last successful shell action; 0 otherwise.
  int GetResultInstance() const { return m_nResultInstance; }

  // The text ReportError shows for `error` with an action of `kind`.
  static wxString ErrorText(int error, int kind);
  // Display name of a kind ("None", "User defined", "Open", ...); empty outside 0 to 5.
  static wxString KindName(int kind);

 private:
  void RestoreFrom(const COXHyperLinkAction& saved);

  int m_nActionID;
  wxString m_sFile;
  wxString m_sParameters;
  wxString m_sDefaultFolder;
  int m_nShowCmd;
  wxEventType m_nUserMessage;
  wxEvtHandler* m_pRecipient;
  int m_nError;
  int m_nResultInstance;
};

}  // namespace vigil::widgets
