/*
 * Binds one handler to several help commands and adds the keys that trigger two of them. The
 * handler works out the manual's address, hands it to the desktop and reports an error through a
 * callback.
 */
#include "shell/frame/ui/help_commands.h"

#include "platform/desktop_open.h"
#include "platform/message_box.h"
#include "resources/string_table.h"
#include "shell/frame/command_ids.h"
#include "shell/frame/ui/maker_links.h"
#include "shell/settings/language_id.h"
#include "shell/shell_strings.h"

#include <wx/accel.h>
#include <wx/frame.h>

#include <iterator>

namespace vigil {

namespace {

// The manual of the whole client: its installation and everyday running.
constexpr char kClientManual[] = "VigilClientSQL_Installation and Execution";

}  // namespace

wxString ClientManualUrl() { return MakerManualUrl(kClientManual, IsChineseSystemLanguage()); }

void BindHelpCommands(wxFrame& frame) {
  for (int command : {ID_HELP_FINDER_CMD, ID_HELP_CMD, ID_CONTEXT_HELP_CMD, ID_DEFAULT_HELP_CMD}) {
    frame.Bind(wxEVT_MENU, [](wxCommandEvent&) {
      const wxString address = ClientManualUrl();
      // The address is captured by value, so the callback does not depend on the handler's locals.
      // An empty error means there is nothing to report.
      OpenWithDesktop(address, [address](const wxString& error) {
        if (!error.empty())
          AfxMessageBox(wxString::Format(LoadResString(IDS_MANUAL_FAILED), address, error), MB_ICONERROR);
      });
    }, command);
  }
  wxAcceleratorEntry keys[] = {{wxACCEL_NORMAL, WXK_F1, ID_HELP_CMD}, {wxACCEL_SHIFT, WXK_F1, ID_CONTEXT_HELP_CMD}};
  // Setting a table replaces the one the frame had, so further frame accelerators belong in this
  // array.
  frame.SetAcceleratorTable(wxAcceleratorTable(int(std::size(keys)), keys));
}

}  // namespace vigil
