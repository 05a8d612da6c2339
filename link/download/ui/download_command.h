#pragma once
// The main window's download command: the server's polling off, the download window
// shown modally, then the polling back as it was.
#include <wx/window.h>

namespace vigil {

class CClientRecordStore;
class CJsonClient;
class Profile;
struct AreaNodeTable;

void RunDownloadCommand(wxWindow* parent, CJsonClient& link, CClientRecordStore& store,
                        AreaNodeTable& table, Profile& profile);

}  // namespace vigil
