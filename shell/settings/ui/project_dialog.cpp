/*
 * Shows the data locations kept in the profile and lets the operator replace them one by one or as
 * a whole set. The profile holds the state and the labels just mirror it: a browse handler writes
 * its choice there first and then updates what is shown, so no step is left for OK to commit.
 * Saving and loading hand the same profile to the project file functions, and on success the
 * labels are read again. The constructor must have created the labels before ShowLocations runs,
 * because that looks them up by id.
 */
#include "shell/settings/ui/project_dialog.h"

#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/system_error.h"
#include "resources/string_table.h"
#include "shell/settings/ui/dir_dialog.h"
#include "shell/settings/project_file.h"
#include "shell/shell_strings.h"
#include "shell/frame/ui/tool_windows.h"
#include "widgets/bitmap_button.h"
#include "widgets/icon_button.h"
#include "widgets/save_path.h"

#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cerrno>
#include <iterator>
#include <utility>

namespace vigil {

const CProject::FileRow CProject::kFileRows[8] = {
    {"UserCards", 1335, 1232, IDS_PROJECT_USER_CARDS, "usr", "UserCards Database(*.usr)|*.usr"},
    {"DoorGroup", 1336, 1233, IDS_PROJECT_DOOR_GROUP, "grp", "DoorGroup Database(*.grp)|*.grp"},
    {"TimeZone", 1337, 1234, IDS_PROJECT_TIME_ZONE, "zon", "TimeZone Database(*.zon)|*.zon"},
    {"Holiday", 1338, 1235, IDS_PROJECT_HOLIDAY, "hol", "Holiday Database(*.hol)|*.hol"},
    {"WrkName", 1339, 1236, IDS_PROJECT_WORK_NAME, "wrkName",
     "WorkTime Database(*.wrkName)|*.wrkName"},
    {"DoorName", 1342, 1237, IDS_PROJECT_DOOR_NAME, "dor", "DoorName Database(*.dor)|*.dor"},
    {"Access", 1343, 1240, IDS_PROJECT_ACCESS, "acc", "Access Priority(*.acc)|*.acc"},
    {"Salary", 1345, 1242, IDS_PROJECT_SALARY, "sly", "Salary Database(*.sly)|*.sly"}};

// User and card editor, door names, time zones, work times, holidays, door groups,
// salaries.
const uint32_t CProject::kToolTitles[7] = {10290, 10289, 10291, 10292, 10293, 10294, 10299};

namespace {

constexpr char kProjectFilter[] = "Project file(*.set)|*.set";
constexpr int kLoadIcon = 1068;
constexpr int kSaveIcon = 1066;
constexpr int kOkIcon = 1032;
constexpr int kBrowseIcon = 1064;

// The chooser used when the caller supplies none. Opening insists on an existing file. An empty
// text means cancelled, and the callers then leave the profile alone.
wxString ChooseWithDialog(wxWindow* parent, const CProject::FileChoice& choice) {
  if (choice.save)
    return widgets::ChooseSaveFile(parent, {choice.folder, "*." + choice.extension, choice.filter, {choice.extension}});
  wxFileDialog dialog(parent, wxFileSelectorPromptStr, choice.folder, wxString(), choice.filter,
                      wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

// Stored folders end in a slash so that names can be appended directly: "/data" becomes "/data/",
// while "/data/" stays as it is.
wxString WithSeparator(const wxString& folder) {
  return folder.EndsWith("/") ? folder : folder + "/";
}

}  // namespace

// An empty std::function tests false, so a caller that passes no chooser gets ChooseWithDialog.
CProject::CProject(wxWindow* parent, Profile& profile, FileChooser chooseFile)
    : wxDialog(parent, IDD, LoadResString(IDS_PROJECT_CAPTION)),
      m_profile(profile),
      m_chooseFile(chooseFile ? std::move(chooseFile) : FileChooser(ChooseWithDialog)) {
  CloseWindowsTitled(kToolTitles, std::size(kToolTitles));

  auto* grid = new wxFlexGridSizer(3, wxSize(8, 6));
  grid->AddGrowableCol(1);
  // Each call must fill exactly three cells, because the grid sizer places its items strictly in
  // order.
  const auto addRow = [this, grid](uint32_t label, int shownIn, int button) {
    grid->Add(new wxStaticText(this, wxID_ANY, LoadResString(label)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticText(this, shownIn, wxString(), wxDefaultPosition, wxSize(420, -1),
                               wxST_ELLIPSIZE_MIDDLE | wxBORDER_SUNKEN),
              0, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    if (button == wxID_NONE) {
      // Without this spacer the project name row would have two cells, and the later rows would
      // shift by one column.
      grid->AddSpacer(0);
      return;
    }
    grid->Add(widgets::NewIconButton(this, button, wxString(), kBrowseIcon), 0, wxALIGN_CENTER_VERTICAL);
  };
  addRow(IDS_PROJECT_NAME, IDC_PROJECT, wxID_NONE);
  addRow(IDS_PROJECT_PATH, IDC_PATH, IDC_BROWSE_PATH);
  addRow(IDS_PROJECT_SERVER, IDC_SERVER, IDC_BROWSE_SERVER);
  for (const FileRow& row : kFileRows) {
    addRow(row.label, row.shownIn, row.button);
    // `row` refers to the element of the static array and not to a copy in the loop, so the
    // handler can use it after the constructor has returned.
    Bind(wxEVT_BUTTON, [this, &row](wxCommandEvent&) { OnBrowseFile(row); }, row.button);
  }

  // Load, save and OK are bitmap buttons with their icons; Enter outside a button is OK.
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(widgets::NewIconButton(this, IDC_LOAD, LoadResString(IDS_PROJECT_LOAD), kLoadIcon), 0, wxRIGHT, 8);
  buttons->Add(widgets::NewIconButton(this, IDC_SAVE, LoadResString(IDS_PROJECT_SAVE), kSaveIcon));
  buttons->AddStretchSpacer();
  buttons->Add(widgets::NewIconButton(this, wxID_OK, LoadResString(IDS_PROJECT_OK), kOkIcon));
  widgets::ClickOnEnter(*this, wxID_OK);
  // Escape presses OK as well: the choices are already in the profile, so there is nothing to
  // cancel.
  widgets::ClickOnEscape(*this, wxID_OK);

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 1, wxEXPAND | wxALL, 10);
  top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizerAndFit(top);
  SetEscapeId(wxID_OK);
  CentreOnScreen();

  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    OnBrowseFolder("Path", "Project Files(*.PRJ;*.TXT;*.PIC)", true);
  }, IDC_BROWSE_PATH);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    OnBrowseFolder("Server", "Event Log Files(*.MSG;*.DUT)", false);
  }, IDC_BROWSE_SERVER);
  Bind(wxEVT_BUTTON, &CProject::OnLoad, this, IDC_LOAD);
  Bind(wxEVT_BUTTON, &CProject::OnSave, this, IDC_SAVE);

  ShowLocations();
  // The working directory belongs to the whole process, so relative paths resolve against the data
  // folder from here on. An empty entry leaves it unchanged, and a failure is reported without
  // stopping the dialog. A folder picked later in this dialog is stored but not made current here.
  const wxString dataFolder = m_profile.GetProfileString("Files", "Path");
  if (!dataFolder.empty() && !wxSetWorkingDirectory(dataFolder))
    ShowSystemErrorMessage(errno, dataFolder);
}

// Reads the labels back from the profile, so changes must be written there before this is called.
// The ids have to belong to controls the constructor created, since the lookup result is used
// directly.
void CProject::ShowLocations() {
  const auto show = [this](int id, const char* key) {
    FindWindow(id)->SetLabel(m_profile.GetProfileString("Files", key));
  };
  show(IDC_PROJECT, "Project");
  show(IDC_PATH, "Path");
  show(IDC_SERVER, "Server");
  for (const FileRow& row : kFileRows) show(row.shownIn, row.key);
}

void CProject::OnBrowseFile(const FileRow& row) {
  // The chooser starts in the data folder "Path", even when the row's present file lies elsewhere.
  const wxString path = m_chooseFile(
      this, {false, m_profile.GetProfileString("Files", "Path"), row.extension, row.filter});
  if (path.empty()) return;
  m_profile.WriteProfileString("Files", row.key, path);
  FindWindow(row.shownIn)->SetLabel(path);
}

void CProject::OnBrowseFolder(const char* key, const wxString& prompt, bool setsPictureFolder) {
  CDirDialog picker;
  picker.m_initialSelection = m_profile.GetProfileString("Files", key);
  picker.m_prompt = prompt;
  // Any result other than 1 leaves both the profile and the labels as they were.
  if (picker.DoBrowse(this) != 1) return;
  const wxString folder = WithSeparator(picker.m_path);
  m_profile.WriteProfileString("Files", key, folder);
  // The picture folder follows the data folder: picking "/srv/data" stores "/srv/data/" under
  // "Path" and "/srv/data/PopGra/" under "PopGra". The server folder passes false and leaves
  // "PopGra" alone.
  if (setsPictureFolder) m_profile.WriteProfileString("Files", "PopGra", folder + "PopGra/");
  ShowLocations();
}

wxString CProject::ChooseProjectFile(bool save) {
  return m_chooseFile(this, {save, m_profile.GetProfileString("Files", "Path"), "set",
                             kProjectFilter});
}

void CProject::OnSave(wxCommandEvent&) {
  const wxString file = ChooseProjectFile(true);
  if (file.empty()) return;
  const ProjectFileStatus status = SaveProjectFile(file, m_profile);
  // On failure the message carries the system's error text, with the file path as its caption.
  if (!status.ok) {
    MessageBox(LoadResString(IDS_PROJECT_NOT_SAVED) + "\n" + SystemErrorText(status.error), file,
               MB_OK | MB_ICONERROR);
    return;
  }
  ShowLocations();
}

void CProject::OnLoad(wxCommandEvent&) {
  const wxString file = ChooseProjectFile(false);
  if (file.empty()) return;
  const ProjectFileStatus status = LoadProjectFile(file, m_profile);
  if (!status.ok) {
    // EINVAL is the status that carries a file size, so its message states that size; other errors
    // use the system's text.
    const wxString reason = status.error == EINVAL
                                ? wxString::Format(LoadResString(IDS_PROJECT_WRONG_SIZE),
                                                   unsigned(status.size))
                                : SystemErrorText(status.error);
    MessageBox(LoadResString(IDS_PROJECT_NOT_LOADED) + "\n" + reason, file, MB_OK | MB_ICONERROR);
    return;
  }
  // A loaded project can change any of the rows, so all of them are shown afresh.
  ShowLocations();
}

}  // namespace vigil
