#include "shell/frame/print_settings.h"

#include <wx/module.h>

#include <memory>

namespace vigil {

namespace {

std::unique_ptr<wxPrintData> g_printData;

// The set-up goes with the toolkit: its printer data belongs to the toolkit's printing
// support, which is gone once the toolkit has shut down.
class PrintSettingsModule : public wxModule {
 public:
  bool OnInit() override { return true; }
  void OnExit() override { g_printData.reset(); }

 private:
  wxDECLARE_DYNAMIC_CLASS(PrintSettingsModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(PrintSettingsModule, wxModule);

}  // namespace

wxPrintData& SharedPrintData() {
  if (!g_printData) g_printData = std::make_unique<wxPrintData>();
  return *g_printData;
}

}  // namespace vigil
