/*
 * Gives the tool windows their shared dealings with the program: the close request to the main
 * window, the file dialogs, the help links and the text form of a door entry.
 * ChooseFileInDataFolder reads the start folder from the profile at each call, then either shows
 * an open dialog itself or hands a save to ChooseSaveFile together with the list from
 * SaveExtensions. The functions keep no state of their own.
 */
#include "access/common/access_tool_window.h"

#include "platform/profile.h"
#include "shell/frame/ui/maker_links.h"
#include "widgets/save_path.h"

#include <wx/filedlg.h>
#include <wx/sizer.h>

namespace vigil {

bool PostToolClosed(const AccessToolContext& context, wxEventType closedEvent) {
  if (!context.mainWindow) return false;
  auto* closed = new wxCommandEvent(closedEvent);
  closed->SetInt(2);
  // The queue takes ownership of the event and delivers it later, so the tool window is not
  // destroyed inside this call.
  wxQueueEvent(context.mainWindow, closed);
  return true;
}

long FileDialogStyle(const FileChoice& choice) {
  if (!choice.save) return wxFD_OPEN | wxFD_FILE_MUST_EXIST;
  // The open style leaves out wxFD_FILE_MUST_EXIST here, since a save may name a new file.
  return choice.openStyle ? wxFD_OPEN : wxFD_SAVE;
}

std::vector<wxString> SaveExtensions(const FileChoice& choice) {
  if (choice.defaultExtension.empty()) return {wxString()};
  std::vector<wxString> extensions = widgets::WildcardExtensions(choice.wildcard);
  // A wildcard that yields no extension still needs a first entry for the default to go into.
  if (extensions.empty()) extensions.emplace_back();
  extensions[0] = choice.defaultExtension;
  return extensions;
}

wxString ChooseFileInDataFolder(wxWindow* parent, const FileChoice& choice) {
  const wxString folder = AppProfile().GetProfileString("Files", "Path");
  if (!choice.save) {
    wxFileDialog dialog(parent, wxFileSelectorPromptStr, folder, choice.defaultName, choice.wildcard,
                        FileDialogStyle(choice));
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
  }
  // The question before replacing a file is asked of the name with its extension, not
  // by the dialog of the name as typed.
  return widgets::ChooseSaveFile(
      parent, {folder, choice.defaultName, choice.wildcard, SaveExtensions(choice), choice.typed, choice.openStyle});
}

void AddHelpLinks(wxWindow* parent, wxSizer* sizer, const ToolHelpLinks& help, int firstId) {
  sizer->Add(MakeHelpLinkRow(parent, help.manual, help.faq.empty() ? DisabledLink() : LinkTo(help.faq),
                             help.video ? VideoPlaylistLink() : DisabledLink(), firstId),
             0, wxALL, 6);
}

// `gap` must not be negative, as it becomes an unsigned count. ParseDoorEntryText relies on two
// area digits and three door digits, as in "02.013".
wxString DoorEntryText(int area, int door, const wxString& areaName, const wxString& name, int gap) {
  return wxString::Format("%02d.%03d%s%s.%-20s", area, door, wxString(' ', size_t(gap)), areaName, name);
}

bool ParseDoorEntryText(const wxString& text, int& area, int& door) {
  long a = 0, d = 0;
  // The length test comes first so that text[2] exists. On failure `area` and `door` keep their
  // values.
  if (text.length() < 6 || text[2] != '.' || !text.Left(2).ToLong(&a) || !text.Mid(3, 3).ToLong(&d))
    return false;
  area = int(a);
  door = int(d);
  return true;
}

}  // namespace vigil
