/*
 * Runs the download window between switching the server's polling off and restoring it, and warns
 * the operator when the restore is not confirmed.
 */
#include "link/download/ui/download_command.h"

#include "link/download/server_polling_pause.h"
#include "link/download/ui/download_dialog.h"
#include "platform/message_box.h"

namespace vigil {

void RunDownloadCommand(wxWindow* parent, CJsonClient& link, CClientRecordStore& store,
                        AreaNodeTable& table, Profile& profile) {
  ServerPollingPause polling(link, wxString());
  CDownload dialog(parent, link, store, table, profile);
  dialog.ShowModal();
  // Called explicitly, since leaving the scope restores nothing; it also returns true when the
  // switch-off got no reply.
  if (!polling.Restore())
    AfxMessageBox("The server did not confirm that its polling of the controllers was switched back on after the "
                  "download: the controllers may not be polled until it is switched on again.",
                  MB_OK | MB_ICONWARNING);
}

}  // namespace vigil
