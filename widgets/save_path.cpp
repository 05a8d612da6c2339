/*
 * Turns the answer of a save dialog into the path to write. ChooseSaveFile wraps the toolkit's
 * dialog in a callback; ChooseSavePath calls it in a loop, completes each answer with PathToWrite
 * and settles the question of replacing before it returns.
 */
#include "widgets/save_path.h"

#include "platform/message_box.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/arrstr.h>

namespace vigil::widgets {

std::vector<wxString> WildcardExtensions(const wxString& wildcard) {
  std::vector<wxString> extensions;
  const wxArrayString parts = wxSplit(wildcard, '|', '\0');
  // Descriptions and patterns alternate, so the patterns have odd indexes:
  // "Text|*.txt;*.log|All|*.*" gives "txt" and an empty extension.
  for (size_t i = 1; i < parts.size(); i += 2) {
    const wxString first = parts[i].BeforeFirst(';').Trim(false).Trim(true);
    const wxString extension = first.Contains(".") ? first.AfterLast('.') : wxString();
    extensions.push_back(extension.Contains("*") || extension.Contains("?") ? wxString() : extension);
  }
  return extensions;
}

wxString PathToWrite(const wxString& typed, const std::vector<wxString>& extensions, int fileType,
                     TypedExtension rule) {
  wxFileName chosen(typed);
  const bool known = fileType >= 0 && size_t(fileType) < extensions.size();
  // An index outside the list, such as a negative one, leaves the extension as typed, even under
  // kReplaced.
  if (known && (rule == TypedExtension::kReplaced || !chosen.HasExt()))
    chosen.SetExt(extensions[size_t(fileType)]);
  return chosen.GetFullPath();
}

wxString ChooseSavePath(const std::function<SaveDialogAnswer()>& ask, const std::vector<wxString>& extensions,
                        TypedExtension rule) {
  for (;;) {
    const SaveDialogAnswer answer = ask();
    if (answer.path.empty()) return wxString();
    const wxString path = PathToWrite(answer.path, extensions, answer.fileType, rule);
    if (!wxFileName::Exists(path)) return path;
    if (AfxMessageBox(wxString::Format("%s already exists.\nDo you want to replace it?", wxFileName(path).GetFullName()),
                      MB_YESNO | MB_ICONWARNING) == IDYES)
      return path;
  }
}

wxString ChooseSaveFile(wxWindow* parent, const SaveChoice& choice) {
  // The toolkit's question would name the file as typed, before its extension: the
  // dialog is shown without it.
  const auto ask = [&] {
    // The dialog lives for one call, so it is gone before the question about replacing appears. A
    // "No" builds a new one that starts from the folder and name in `choice`.
    wxFileDialog dialog(parent, wxFileSelectorPromptStr, choice.folder, choice.name, choice.wildcard,
                        choice.openStyle ? wxFD_OPEN : wxFD_SAVE);
    if (dialog.ShowModal() != wxID_OK) return SaveDialogAnswer{};
    return SaveDialogAnswer{dialog.GetPath(), dialog.GetFilterIndex()};
  };
  return ChooseSavePath(ask, choice.extensions, choice.typed);
}

}  // namespace vigil::widgets
