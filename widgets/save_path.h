#pragma once
// The name of a file to write, as a save dialog asks for it: a name typed without an
// extension takes the extension of the file type chosen, and the question whether to
// replace a file that exists is asked of that name, the one written, not of the name as
// typed. The toolkit's own question comes before any extension is added, so the dialog
// is shown without it and the question is asked here. Every save dialog of the program
// goes through ChooseSaveFile (or ChooseSavePath where a caller asks in its own way).
#include <wx/string.h>

#include <functional>
#include <vector>

class wxWindow;

namespace vigil::widgets {

// What the save dialog gave: the path, and the index of the file type chosen; an empty
// path when the operator cancelled.
struct SaveDialogAnswer {
  wxString path;
  int fileType = 0;
};

// What becomes of an extension the operator typed.
enum class TypedExtension {
  kKept,      // "x.bak" is written as "x.bak"; only a name without one takes the type's
  kReplaced,  // the file written always has the type's extension: "x.bak" is "x.<ext>"
};

// A save dialog: its folder, the name it proposes ("*.acc", "UserCard Info"), its file
// types ("Access Priority(*.acc)|*.acc") and the extension of each type (without the dot).
struct SaveChoice {
  wxString folder;
  wxString name;
  wxString wildcard;
  std::vector<wxString> extensions;
  TypedExtension typed = TypedExtension::kKept;
  // Shown as an open dialog (a new name may still be typed); the question is the same.
  bool openStyle = false;
};

// The extension of each file type of `wildcard` ("Text(*.txt)|*.txt|Excel File(*.csv)|*.csv"
// gives "txt", "csv"): the extension of the type's first pattern, empty for "*.*" or "*".
std::vector<wxString> WildcardExtensions(const wxString& wildcard);

// The path written for the name `typed` with the file type `fileType` chosen.
wxString PathToWrite(const wxString& typed, const std::vector<wxString>& extensions, int fileType,
                     TypedExtension rule = TypedExtension::kKept);

// Asks `ask` for a path and makes it the path written (PathToWrite). When that file
// exists, the operator is asked whether to replace it, the question naming it: "No" asks
// for a name again. The path to write, or empty when the operator cancelled.
wxString ChooseSavePath(const std::function<SaveDialogAnswer()>& ask, const std::vector<wxString>& extensions,
                        TypedExtension rule = TypedExtension::kKept);

// ChooseSavePath with the toolkit's file dialog of `choice` over `parent`.
wxString ChooseSaveFile(wxWindow* parent, const SaveChoice& choice);

}  // namespace vigil::widgets
