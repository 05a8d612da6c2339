#include "shell/frame/ui/print_setup_dialog.h"

#include "shell/frame/print_settings.h"

#include <wx/printdlg.h>

namespace vigil {

bool RunPrintSetup(wxWindow* parent) {
  wxPageSetupDialogData data(SharedPrintData());
  // The printouts keep margins of their own, so none are asked for where the dialog
  // lets them be left out; the printer, the paper and the orientation are what count.
  data.EnableMargins(false);
  wxPageSetupDialog dialog(parent, &data);
  if (dialog.ShowModal() != wxID_OK) return false;
  SharedPrintData() = dialog.GetPageSetupDialogData().GetPrintData();
  return true;
}

}  // namespace vigil
