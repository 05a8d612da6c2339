#include "access/common/access_tool_window.h"

#include "platform/profile.h"
#include "shell/frame/ui/maker_links.h"

#include <wx/filedlg.h>
#include <wx/sizer.h>

namespace vigil {

bool PostToolClosed(const AccessToolContext& context, wxEventType closedEvent) {
  if (!context.mainWindow) return false;
  auto* closed = new wxCommandEvent(closedEvent);
  closed->SetInt(2);
  wxQueueEvent(context.mainWindow, closed);
  return true;
}

wxString ChooseFileInDataFolder(wxWindow* parent, const FileChoice& choice) {
  const long style = choice.save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
  wxFileDialog dialog(parent, wxFileSelectorPromptStr, AppProfile().GetProfileString("Files", "Path"),
                      choice.defaultName, choice.wildcard, style);
  if (dialog.ShowModal() != wxID_OK) return wxString();
  wxString path = dialog.GetPath();
  if (choice.save && !choice.defaultExtension.empty() && !path.Contains("."))
    path += "." + choice.defaultExtension;
  return path;
}

void AddHelpLinks(wxWindow* parent, wxSizer* sizer, const ToolHelpLinks& help) {
  sizer->Add(MakeHelpLinkRow(parent, help.manual, help.faq, help.video ? VideoLink::kPlaylist : VideoLink::kDisabled),
             0, wxALL, 6);
}

wxString DoorEntryText(int area, int door, const wxString& areaName, const wxString& name, int gap) {
  return wxString::Format("%02d.%03d%s%s.%-20s", area, door, wxString(' ', size_t(gap)), areaName, name);
}

bool ParseDoorEntryText(const wxString& text, int& area, int& door) {
  long a = 0, d = 0;
  if (text.length() < 6 || text[2] != '.' || !text.Left(2).ToLong(&a) || !text.Mid(3, 3).ToLong(&d))
    return false;
  area = int(a);
  door = int(d);
  return true;
}

}  // namespace vigil
