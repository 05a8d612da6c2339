/*
 * Helpers for the program start: message texts, the data folder, the language library and the
 * login words from the command line. PrepareDataFolder yields the folder with its closing slash,
 * which LoadChosenLanguage relies on when it appends "Language/" directly. ChooseLanguageLibrary
 * supplies the name that LoadChosenLanguage then tries through the caller's load function.
 */
#include "shell/settings/startup_config.h"

#include "platform/profile.h"
#include "shell/settings/language_id.h"

#include <wx/tokenzr.h>

namespace vigil {

wxString StartupFailureText(StartupFailure failure, const wxString& settingsFile) {
  switch (failure) {
    case StartupFailure::kMemory:
      return "Memory allocat failed, Please increase memory !(0x07)";
    case StartupFailure::kServerLink:
      return "Cannot connect to VigilServerSQL, Please check\n\r IP & Port keys of section "
             "[VigilServer] in the settings file\n\r'" + settingsFile + "' (0x08).";
    case StartupFailure::kNetworkTable:
      return "JSON Resource Initialization Failed(0x09).\n\rPlease allow VigilClientSQL "
             "through firewall and check\n\r'IP & Port' keys of section [VigilServer] in the "
             "settings file '" + settingsFile + "'";
    case StartupFailure::kDataFiles:
      return "Initial VigilClientSQL Data Files failed (0x10).";
    case StartupFailure::kMainFrame:
      return "LoadFrame failed, Please check priority !(0x17)";
  }
  // Reached only for a value outside the listed failures, which gives an empty text.
  return wxString();
}

wxString MissingSettingText(const wxString& section, const wxString& key,
                            const wxString& settingsFile) {
  return wxString::Format("The key %s of section [%s] is missing or empty in the settings file '%s'.",
                          key, section, settingsFile);
}

// Returns false, with nothing written, when no folder is set. The slash is added and stored first,
// because the paths below are made by plain joining: "/data" becomes "/data/" and then
// "/data/Default.usr". Keys that already hold a value are left alone.
bool PrepareDataFolder(Profile& profile, wxString& dataFolder) {
  dataFolder = profile.GetProfileString("Files", "Path");
  if (dataFolder.empty()) return false;
  if (!dataFolder.EndsWith("/")) {
    dataFolder += "/";
    profile.WriteProfileString("Files", "Path", dataFolder);
  }
  if (profile.GetProfileString("Files", "UserCards").empty())
    profile.WriteProfileString("Files", "UserCards", dataFolder + "Default.usr");
  if (profile.GetProfileString("Files", "PopGra").empty())
    profile.WriteProfileString("Files", "PopGra", dataFolder + "PopGra/");
  return true;
}

// A name stored in the profile wins over the system language; `langId` counts only when that name
// is empty.
wxString ChooseLanguageLibrary(const Profile& profile, uint16_t langId) {
  const wxString chosen = profile.GetProfileString("Files", "Language");
  if (!chosen.empty()) return PlatformLibraryName(chosen);
  return LanguageLibraryForId(langId);
}

wxString LoadChosenLanguage(const wxString& dataFolder, const wxString& name,
                            const std::function<bool(const wxString& path)>& load) {
  // An empty name means the built-in resources stay, so not even the fallback is tried.
  if (name.empty()) return wxString();
  const wxString folder = dataFolder + "Language/";
  // The first path that loads is returned; an empty result means neither did.
  for (const wxString& candidate : {name, wxString(kFallbackLanguageLibrary)}) {
    const wxString path = folder + candidate;
    if (load(path)) return path;
  }
  return wxString();
}

LoginWords ParseLoginWords(const std::vector<wxString>& arguments) {
  wxString line;
  for (const wxString& argument : arguments) line += argument + " ";
  // The arguments are joined and split again, so one quoted argument can carry both words: "op 12"
  // gives user "op" and password "12". In this mode runs of blanks yield no empty words. Words
  // after the second are ignored, and a missing word leaves its field empty.
  wxStringTokenizer words(line, " \t", wxTOKEN_STRTOK);
  LoginWords result;
  if (words.HasMoreTokens()) result.user = words.GetNextToken();
  if (words.HasMoreTokens()) result.password = words.GetNextToken();
  return result;
}

}  // namespace vigil
