#pragma once
// The operator at the toolkit's own file chooser: while alive, each file dialog shown
// gets the next name typed into it and is accepted, as the OK button does; a dialog
// shown when no name is left is cancelled. The chooser is reached through the
// toolkit's C interface, looked up in the toolkit library the program runs with.
#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>

#include <dlfcn.h>

#include <deque>

namespace vigil::test {

class FileChooserTyping : public wxModalDialogHook {
 public:
  explicit FileChooserTyping(std::deque<wxString> names) : m_names(std::move(names)) { Register(); }
  ~FileChooserTyping() override { Unregister(); }
  FileChooserTyping(const FileChooserTyping&) = delete;
  FileChooserTyping& operator=(const FileChooserTyping&) = delete;

  // File dialogs shown so far.
  int Shown() const { return m_shown; }

 protected:
  int Enter(wxDialog* dialog) override {
    auto* chooser = dynamic_cast<wxFileDialog*>(dialog);
    // The file dialog's ShowModal and the dialog's own below it both come here.
    if (!chooser || chooser == m_showing) return wxID_NONE;
    m_showing = chooser;
    ++m_shown;
    if (m_names.empty()) {
      m_showing = nullptr;
      return wxID_CANCEL;
    }
    const wxString name = m_names.front();
    m_names.pop_front();
    wxTheApp->CallAfter([chooser, name] {
      using SetName = void (*)(void*, const char*);
      using Respond = void (*)(void*, int);
      const auto setName = reinterpret_cast<SetName>(::dlsym(RTLD_DEFAULT, "gtk_file_chooser_set_current_name"));
      const auto respond = reinterpret_cast<Respond>(::dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
      if (!setName || !respond) {
        chooser->EndModal(wxID_CANCEL);
        return;
      }
      setName(chooser->GetHandle(), name.utf8_str());
      constexpr int kAccept = -3;  // GTK_RESPONSE_ACCEPT
      respond(chooser->GetHandle(), kAccept);
    });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override { m_showing = nullptr; }

 private:
  std::deque<wxString> m_names;
  wxDialog* m_showing = nullptr;
  int m_shown = 0;
};

}  // namespace vigil::test
