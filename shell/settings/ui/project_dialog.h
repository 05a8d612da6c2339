#pragma once
// The project dialog: shows the data locations of the profile section "Files", lets the
// operator pick each folder and file (written to the profile at once), and saves or
// loads the whole set as a ".set" project file. It reloads no data: the tool windows
// that may hold the old data are closed when it opens.
#include <wx/dialog.h>

#include <cstddef>
#include <cstdint>
#include <functional>

class wxStaticText;

namespace vigil {

class Profile;

class CProject : public wxDialog {
 public:
  static constexpr int IDD = 1014;
  static constexpr int IDC_PROJECT = 1367;
  static constexpr int IDC_PATH = 1365;
  static constexpr int IDC_SERVER = 1366;
  static constexpr int IDC_BROWSE_PATH = 1238;
  static constexpr int IDC_BROWSE_SERVER = 1239;
  static constexpr int IDC_LOAD = 1382;
  static constexpr int IDC_SAVE = 1306;

  // A file to choose: the open or save dialog's folder, default extension and filter.
  struct FileChoice {
    bool save = false;
    wxString folder;
    wxString extension;
    wxString filter;
  };
  // Returns the chosen file's full path, or an empty text when cancelled.
  using FileChooser = std::function<wxString(wxWindow* parent, const FileChoice& choice)>;

  // The data file rows: profile key, shown-in control, browse button, label, extension
  // and filter.
  struct FileRow {
    const char* key;
    int shownIn;
    int button;
    uint32_t label;
    const char* extension;
    const char* filter;
  };
  static const FileRow kFileRows[8];

  // The string-table titles of the tool windows closed when the dialog opens.
  static const uint32_t kToolTitles[7];

  // `chooseFile` (none: the standard file dialogs) picks the files.
  CProject(wxWindow* parent, Profile& profile, FileChooser chooseFile = {});

 private:
  void ShowLocations();
  void OnBrowseFile(const FileRow& row);
  void OnBrowseFolder(const char* key, const wxString& prompt, bool setsPictureFolder);
  void OnSave(wxCommandEvent& event);
  void OnLoad(wxCommandEvent& event);
  wxString ChooseProjectFile(bool save);

  Profile& m_profile;
  FileChooser m_chooseFile;
};

}  // namespace vigil
