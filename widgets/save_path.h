#pragma once
// The name of a file to write, as a save dialog asks for it: a name typed without an
// extension takes the extension of the file type chosen, and the question whether to
// replace a file that exists is asked of that name, the one written, not of the name as
// typed. The toolkit's own question comes before any extension is added, so the dialog
// is shown without it and the question is asked here.
#include <wx/string.h>

#include <functional>
#include <vector>

namespace vigil::widgets {

// What the save dialog gave: the path, and the index of the file type chosen; an empty
// path when the operator cancelled.
struct SaveDialogAnswer {
  wxString path;
  int fileType = 0;
};

// Asks `ask` for a path; a name without an extension gets extensions[fileType] (without
// the dot). When that file exists, the operator is asked whether to replace it: "No"
// asks for a name again. The path to write, or empty when the operator cancelled.
wxString ChooseSavePath(const std::function<SaveDialogAnswer()>& ask, const std::vector<wxString>& extensions);

}  // namespace vigil::widgets
