#pragma once
// Opening, printing or exploring a file, folder or address with the desktop's programs:
// xdg-open for files, folders and addresses, lp for printing, and $VISUAL (else
// xdg-open) for text reports. Programs are started without waiting for them; they are
// looked up in PATH, so a test can put its own xdg-open first.
#include <wx/string.h>

namespace vigil::widgets {

// Result codes in the classic shell form: above 32 is success, otherwise the error.
constexpr int SE_ERR_OOM = 0;             // the program could not be started
constexpr int SE_ERR_FNF = 2;             // file not found
constexpr int SE_ERR_PNF = 3;             // path not found
constexpr int SE_ERR_NOASSOC = 31;        // no program for the action
constexpr int kShellActionStarted = 42;   // success

// Runs `verb` ("open", "print" or "explore") on `file`. An address with a scheme
// ("https:", "mailto:") is handed over as it is; a file name is resolved against
// `directory` when relative and must exist, and so must `directory` when given. "open" on an executable file starts it with
// `parameters` (split like a command line) in `directory`; other files, folders and
// addresses go to xdg-open. "explore" needs a folder. An unknown verb gives
// SE_ERR_NOASSOC.
int RunShellAction(const wxString& verb, const wxString& file, const wxString& parameters,
                   const wxString& directory);

// Shows a text file in the operator's editor: $VISUAL when set, else xdg-open. Returns
// false when no program could be started, the system's error number of the last try
// then in `error` when given.
bool OpenInTextEditor(const wxString& file, int* error = nullptr);
// The command line with which OpenInTextEditor shows `file` ($VISUAL or xdg-open, then
// the file in quotes), for the caption of a box that tells it could not.
wxString TextEditorCommandLine(const wxString& file);

}  // namespace vigil::widgets
