#pragma once
// The start-up's settings and texts that need no window: the data folder check, the
// language library choice, the command-line login words and the texts of the start-up
// failures.
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace vigil {

class Profile;

// Texts of the start-up failures that end the program.
constexpr char kNetworkInitFailedText[] = "Unable to initialize network socket !";
constexpr char kOtherInstanceText[] = "The other VigilClient is Running !";
// String table id of the "data folder not set" message.
constexpr uint32_t kIdsDataFolderMissing = 10252;

// The numbered failures, each with its text.
enum class StartupFailure : int {
  kMemory = 0x07,
  kServerLink = 0x08,
  kNetworkTable = 0x09,
  kDataFiles = 0x10,
  kMainFrame = 0x17,
};
// The failure's text; the texts that send the operator to a setting name
// `settingsFile`, the profile that holds it.
wxString StartupFailureText(StartupFailure failure, const wxString& settingsFile);

// Names a setting that the start-up needs and did not find in `settingsFile`.
wxString MissingSettingText(const wxString& section, const wxString& key,
                            const wxString& settingsFile);

// "Files"/"Path": false when it is empty. A folder without a trailing separator gets
// one, written back; then empty "Files"/"UserCards" and "Files"/"PopGra" get the data
// folder followed by "Default.usr" and "PopGra/".
bool PrepareDataFolder(Profile& profile, wxString& dataFolder);

// The language library name: "Files"/"Language" when set (a ".dll" name takes this
// platform's suffix), else the one of the language ID; empty for the built-in resources.
wxString ChooseLanguageLibrary(const Profile& profile, uint16_t langId);

// Loads the chosen library from dataFolder + "Language/" through `load`, falling back
// to the English library there. The path that loaded, or empty when none did (or none
// was chosen).
wxString LoadChosenLanguage(const wxString& dataFolder, const wxString& name,
                            const std::function<bool(const wxString& path)>& load);

// The operator name and password given on the command line: its first and second
// blank-separated words (both empty when there are none).
struct LoginWords {
  wxString user;
  wxString password;
};
LoginWords ParseLoginWords(const std::vector<wxString>& arguments);

}  // namespace vigil
