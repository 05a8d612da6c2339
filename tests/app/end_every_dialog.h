#pragma once
// A modal-dialog hook for the command tests: records each modal dialog that opens, by
// the name the test gives its kind, and ends it at once.
#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vigil::test {

class EndEveryDialog : public wxModalDialogHook {
 public:
  using Namer = std::function<std::string(wxDialog*)>;
  explicit EndEveryDialog(Namer name) : m_name(std::move(name)) { Register(); }
  ~EndEveryDialog() override { Unregister(); }
  std::vector<std::string> opened;

 protected:
  int Enter(wxDialog* dialog) override {
    opened.push_back(m_name(dialog));
    dialog->CallAfter([dialog] { dialog->EndModal(wxID_CANCEL); });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

 private:
  Namer m_name;
};

}  // namespace vigil::test
