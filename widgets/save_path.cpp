#include "widgets/save_path.h"

#include "platform/message_box.h"

#include <wx/filename.h>

namespace vigil::widgets {

wxString ChooseSavePath(const std::function<SaveDialogAnswer()>& ask, const std::vector<wxString>& extensions) {
  for (;;) {
    const SaveDialogAnswer answer = ask();
    if (answer.path.empty()) return wxString();
    wxFileName chosen(answer.path);
    if (!chosen.HasExt() && answer.fileType >= 0 && size_t(answer.fileType) < extensions.size())
      chosen.SetExt(extensions[size_t(answer.fileType)]);
    const wxString path = chosen.GetFullPath();
    if (!chosen.Exists()) return path;
    if (AfxMessageBox(wxString::Format("%s already exists.\nDo you want to replace it?", chosen.GetFullName()),
                      MB_YESNO | MB_ICONWARNING) == IDYES)
      return path;
  }
}

}  // namespace vigil::widgets
