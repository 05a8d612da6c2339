// vigil-config: prepares the files a run of the program reads, in the program's own
// formats, so that a script needs no dialog to be filled:
//   vigil-config profile FILE SECTION KEY VALUE   one settings value
//   vigil-config db-login FILE USER               the current database login; the
//                                                 password is read from standard input
//   vigil-config sample-plan DATA PICTURES        the demo's floor plan "Default.pic"
//                                                 with its floor and door symbols
//   vigil-config clips AVI-FOLDER                 the program's clips "Search.avi" and
//                                                 "FileCopy.avi"
#include "datastore/record_db_login.h"
#include "platform/profile.h"
#include "tools/config/demo_clips.h"
#include "tools/config/sample_plan.h"

#include <wx/init.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

const char kUsage[] =
    "usage: vigil-config profile FILE SECTION KEY VALUE\n"
    "       vigil-config db-login FILE USER   (password: one line of standard input)\n"
    "       vigil-config sample-plan DATA-FOLDER/ PICTURE-FOLDER/\n"
    "       vigil-config clips AVI-FOLDER/\n";

wxString Utf8(const char* text) { return wxString::FromUTF8(text); }

int WriteProfileValue(char** args) {
  vigil::Profile profile(Utf8(args[0]));
  if (!profile.WriteProfileString(Utf8(args[1]), Utf8(args[2]), Utf8(args[3]))) {
    std::fprintf(stderr, "vigil-config: cannot write %s\n", args[0]);
    return 1;
  }
  return 0;
}

int WriteDbLogin(char** args) {
  std::string password;
  if (!std::getline(std::cin, password)) {
    std::fprintf(stderr, "vigil-config: no password on standard input\n");
    return 1;
  }
  const wxString user = Utf8(args[1]);
  const wxString typed = wxString::FromUTF8(password);
  constexpr size_t kMost = vigil::CDbLoginStore::kMaxTyped;
  if (user.length() > kMost || typed.length() > kMost) {
    std::fprintf(stderr, "vigil-config: a user name or password has at most %zu characters\n", kMost);
    return 1;
  }
  // The store loads what the file holds, so the other login is kept as it was.
  vigil::CDbLoginStore logins(Utf8(args[0]));
  logins.SetLogin(logins.m_nSlot, user, typed);
  return logins.SaveLogins() ? 0 : 1;  // a failure was reported on standard error
}

// The result of a writer that says what failed in `error`.
int Reported(bool written, const wxString& error) {
  if (written) return 0;
  std::fprintf(stderr, "vigil-config: %s\n", error.utf8_str().data());
  return 1;
}

int WriteSamplePlan(char** args) {
  wxString error;
  return Reported(vigil::config::WriteSamplePlan(Utf8(args[0]), Utf8(args[1]), error), error);
}

int WriteClips(char** args) {
  wxString error;
  return Reported(vigil::config::WriteDemoClips(Utf8(args[0]), error), error);
}

}  // namespace

int main(int argc, char** argv) {
  wxInitializer wx;
  if (!wx.IsOk()) {
    std::fprintf(stderr, "vigil-config: cannot initialise the wxWidgets base library\n");
    return 1;
  }
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "profile" && argc == 6) return WriteProfileValue(argv + 2);
  if (command == "db-login" && argc == 4) return WriteDbLogin(argv + 2);
  if (command == "sample-plan" && argc == 4) return WriteSamplePlan(argv + 2);
  if (command == "clips" && argc == 3) return WriteClips(argv + 2);
  std::fputs(kUsage, stderr);
  return 2;
}
