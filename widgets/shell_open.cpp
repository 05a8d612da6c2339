/*
 * Opens, browses and prints files by starting other programs. RunShellAction picks the command
 * from the verb and the kind of target: documents, folders and names with a scheme go to xdg-open,
 * executables are run directly and printing goes to lp. Spawn does the launching and returns once
 * the child has started, so a program that fails later still counts as started.
 */
#include "widgets/shell_open.h"

#include <wx/cmdline.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <cerrno>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace vigil::widgets {

namespace {

// Looks only at the text before the first colon: "mailto:x" has a scheme, while "/tmp/a:b" fails
// at its slash.
bool HasScheme(const wxString& text) {
  const size_t colon = text.find(':');
  if (colon == wxString::npos || colon < 2) return false;  // "C:" is no scheme
  for (size_t i = 0; i < colon; ++i) {
    const wxUniChar c = text[i];
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                    (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
    if (!ok) return false;
  }
  return true;
}

// Starts argv[0] (looked up in PATH) in `directory`; a thread collects its exit so that
// no zombie is left. Returns kShellActionStarted or an error code; the system's error
// number goes to `spawnError` when given.
int Spawn(const std::vector<std::string>& args, const wxString& directory, int* spawnError = nullptr) {
  // The pointers refer to the strings in `args`, which must stay unchanged until posix_spawnp
  // returns. The list needs at least the program name, and the null marks its end.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string dir(directory.utf8_str());
  if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, so `rc` is tested and not errno.
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawnError) *spawnError = rc;
  if (rc == ENOENT || rc == EACCES) return SE_ERR_NOASSOC;
  if (rc != 0) return SE_ERR_OOM;
  // The thread outlives this call and so takes its own copy of `pid`. A wait interrupted by a
  // signal is started again.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return kShellActionStarted;
}

std::string Utf8(const wxString& s) { return std::string(s.utf8_str()); }

}  // namespace

int RunShellAction(const wxString& verb, const wxString& file, const wxString& parameters,
                   const wxString& directory) {
  if (HasScheme(file)) {
    if (verb != "open") return SE_ERR_NOASSOC;
    return Spawn({"xdg-open", Utf8(file)}, wxString());
  }
  // The program would be started in the default folder: a missing one is a path not
  // found (starting there would fail as if the program were missing).
  if (!directory.empty() && !wxFileName::DirExists(directory)) return SE_ERR_PNF;
  wxFileName name(file);
  // A relative name is looked up in the given folder: "notes.txt" with "/data" becomes
  // "/data/notes.txt".
  if (!directory.empty()) name.MakeAbsolute(directory);
  const wxString path = name.GetFullPath();
  const bool isDir = wxFileName::DirExists(path);
  if (!isDir && !wxFileName::FileExists(path)) {
    // Tells a missing file in an existing folder from a missing folder.
    return wxFileName::DirExists(name.GetPath()) ? SE_ERR_FNF : SE_ERR_PNF;
  }
  if (verb == "open") {
    // `parameters` reach only a program that is run directly; a document or folder is opened
    // without them.
    if (!isDir && wxFileName::IsFileExecutable(path)) {
      std::vector<std::string> args{Utf8(path)};
      for (const wxString& p : wxCmdLineParser::ConvertStringToArgs(parameters)) {
        args.push_back(Utf8(p));
      }
      return Spawn(args, directory);
    }
    return Spawn({"xdg-open", Utf8(path)}, directory);
  }
  if (verb == "explore") {
    if (!isDir) return SE_ERR_PNF;
    return Spawn({"xdg-open", Utf8(path)}, directory);
  }
  if (verb == "print") {
    if (isDir) return SE_ERR_NOASSOC;
    return Spawn({"lp", Utf8(path)}, directory);
  }
  return SE_ERR_NOASSOC;
}

bool OpenInTextEditor(const wxString& file, int* error) {
  wxString editor;
  // VISUAL may carry options, so it is split into arguments. The file is added as an argument of
  // its own and needs no quoting. If the editor cannot be started, xdg-open is tried and its
  // result replaces the one in `error`.
  if (wxGetEnv("VISUAL", &editor) && !editor.empty()) {
    std::vector<std::string> args;
    for (const wxString& p : wxCmdLineParser::ConvertStringToArgs(editor)) args.push_back(Utf8(p));
    args.push_back(Utf8(file));
    if (Spawn(args, wxString(), error) == kShellActionStarted) return true;
  }
  return Spawn({"xdg-open", Utf8(file)}, wxString(), error) == kShellActionStarted;
}

// Starts nothing; it gives as text the command that OpenInTextEditor tries first.
wxString TextEditorCommandLine(const wxString& file) {
  wxString editor;
  if (!wxGetEnv("VISUAL", &editor) || editor.empty()) editor = "xdg-open";
  return editor + " \"" + file + "\"";
}

}  // namespace vigil::widgets
