#include "access/common/access_tool_window.h"

#include "platform/profile.h"

#include <wx/filedlg.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>

namespace vigil {

namespace {
constexpr int IDC_LINK_PDF = 2338;
constexpr int IDC_LINK_FAQ = 2339;
constexpr int IDC_LINK_VIDEO = 2340;

wxHyperlinkCtrl* MakeLink(wxWindow* parent, int id, const wxString& label, const wxString& url) {
  // A hyperlink control needs an address; the disabled video link gets a placeholder.
  auto* link = new wxHyperlinkCtrl(parent, id, label, url.empty() ? wxString("about:blank") : url);
  link->SetNormalColour(wxColour(0, 0, 255));
  link->SetVisitedColour(wxColour(128, 0, 128));
  link->SetHoverColour(wxColour(255, 0, 0));
  return link;
}
}  // namespace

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
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(MakeLink(parent, IDC_LINK_PDF, "PDF", help.manual), 0, wxRIGHT, 12);
  wxHyperlinkCtrl* faq = MakeLink(parent, IDC_LINK_FAQ, "FAQ", help.faq);
  if (help.faq.empty()) faq->Disable();  // a tool without a FAQ page
  row->Add(faq, 0, wxRIGHT, 12);
  wxHyperlinkCtrl* video = MakeLink(parent, IDC_LINK_VIDEO, "VIDEO", wxString());
  video->Disable();
  row->Add(video);
  sizer->Add(row, 0, wxALL, 6);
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
