#pragma once
// The user editor's window tests answer its modal dialogs step by step: a hook runs the
// next queued step on each dialog once it shows, and a step fills the field-group
// dialog of the range commands.
#include <wx/modalhook.h>
#include <wx/window.h>

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

class wxDialog;

namespace vigil::test {

// Runs the next queued step on each modal dialog once it shows; a dialog without a step
// is cancelled and counted.
class DialogSteps : public wxModalDialogHook {
 public:
  DialogSteps() { Register(); }
  ~DialogSteps() override { Unregister(); }
  std::deque<std::function<void(wxDialog*)>> steps;
  int unexpected = 0;

 protected:
  int Enter(wxDialog* dialog) override;
  void Exit(wxDialog*) override {}
};

template <typename T>
T& Find(wxWindow& window, int id) {
  T* control = wxDynamicCast(window.FindWindow(id), T);
  if (!control) throw std::runtime_error("no control " + std::to_string(id));
  return *control;
}

// Clicks button `id` of `window` as the operator would.
void Click(wxWindow& window, int id);

// Saves a screenshot of `dialog` once it has painted.
void Screenshot(wxDialog* dialog, const std::string& name);

// The field-group dialog's step: its title (the command's), the range, the ticked
// boxes, OK.
std::function<void(wxDialog*)> FieldGroups(const char* title, int start, int end, std::vector<int> boxes,
                                           std::string screenshot = {});

}  // namespace vigil::test
