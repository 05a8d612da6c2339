#include "link/download/ui/download_command.h"

#include "link/download/server_polling_pause.h"
#include "link/download/ui/download_dialog.h"

namespace vigil {

void RunDownloadCommand(wxWindow* parent, CJsonClient& link, CClientRecordStore& store,
                        AreaNodeTable& table, Profile& profile) {
  ServerPollingPause polling(link, wxString());
  CDownload dialog(parent, link, store, table, profile);
  dialog.ShowModal();
}

}  // namespace vigil
