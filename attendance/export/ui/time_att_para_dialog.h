#pragma once
// The punch-export parameters dialog: the layout of the time-clock export file, its name
// and folders, the reader and department filters, the immediate and scheduled exports,
// the six time segments and the period of a manual conversion. Saving writes the
// profile section "Settings" and the program's settings block; the parameters can also
// be kept in and loaded from ".att" files. "進行轉換" saves and ends with wxID_OK.
#include "attendance/export/att_parameter_file.h"
#include "attendance/export/punch_forms.h"

#include <wx/dialog.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class wxChoice;

namespace vigil {

class Profile;

class CTimeAttPara : public wxDialog {
 public:
  static constexpr int IDD = 1694;
  static constexpr int IDC_SAVE = 1304;
  static constexpr int IDC_FOLDER = 1934;
  static constexpr int IDC_SAVE_FILE = 2108;
  static constexpr int IDC_LOAD_FILE = 2109;
  static constexpr int IDC_START_DATE = 1534;
  static constexpr int IDC_END_DATE = 1533;
  static constexpr int IDC_DATE_FORM = 2061;
  static constexpr int IDC_TIME_FORM = 2062;
  static constexpr int IDC_SEPARATOR = 2063;
  static constexpr int IDC_DEPARTMENT = 1203;
  static constexpr int IDC_PROGRESS = 1380;
  static constexpr int IDC_FILE_NAME = 1809;
  static constexpr int IDC_FILE_HEAD = 2094;
  static constexpr int IDC_SYMBOL = 1823;
  static constexpr int IDC_WEEK_TABLE = 1839;
  static constexpr int IDC_LEADING = 1810;
  static constexpr int IDC_FALLING = 1811;
  static constexpr int IDC_SCHEDULED_TIME = 1842;
  static constexpr int IDC_REPEAT_TIME = 1853;
  static const int kCalendarIds[2];
  static const int kNodeCodeIds[4];
  static const int kCardFormIds[kCardFormCount];
  static const int kEncodingIds[3];
  static const int kKeyTextIds[8];  // F1, F2, F1#, F2#, F3, F4, F3#, F4#
  static const int kUserStringIds[5];
  static const int kDoorListIds[9];
  static const int kFieldKindIds[10];  // the ten slots
  static const int kSegmentIds[12];  // start A, stop A, start B, ...
  // Check boxes.
  static constexpr int IDC_NO_YEAR = 1847, IDC_READERS = 1852, IDC_IMMEDIATE = 1845,
                       IDC_SCHEDULED = 1841, IDC_REPEAT = 1851, IDC_CHECK_SYMBOL = 1833,
                       IDC_FIXED_FOLDER = 1844, IDC_FIXED_NAME = 1843, IDC_SORT = 1846,
                       IDC_ROW_NUMBER = 1835, IDC_ONLY_LATCH = 1849, IDC_MONTHLY = 1850,
                       IDC_CHECK_DEPARTMENT = 1153;

  using DoorNameFn = std::function<wxString(uint8_t area, uint8_t door)>;
  using DepartmentNameFn = std::function<wxString(int index)>;

  // `applied` is the program's settings block, which every save replaces.
  CTimeAttPara(wxWindow* parent, Profile& profile, AttendanceSettings& applied, const DoorNameFn& doorName,
               const DepartmentNameFn& departmentName, bool chineseSystem);

  // Takes the controls, saves them to the profile and the settings block, and shows
  // what was saved (after the dialog's rules).
  void SaveParameters();
  // The ".att" file buttons without their file dialogs: false (after a message naming
  // the reason) when the file could not be written or read; a refused file changes
  // nothing in the dialog.
  bool SaveParameterFileTo(const wxString& path);
  bool LoadParameterFileFrom(const wxString& path);

  // Asks for the name of a ".att" file (`save`: a save dialog, after which the name
  // takes the extension and the operator is asked before a file is replaced; else an
  // open dialog); empty when the operator cancelled. A file dialog unless replaced (the
  // tests answer it themselves).
  using ChooseParameterFileFn = std::function<wxString(wxWindow* parent, bool save)>;
  ChooseParameterFileFn m_chooseParameterFile;

  // The values the controls show.
  AttParameters Collect() const;

 private:
  void BuildControls(bool chineseSystem);
  void ShowParameters(const AttParameters& params);
  // Writes what the dialog shows into the ".att" file `path`.
  bool WriteParameterFile(const wxString& path);
  void OnSave(wxCommandEvent& event);
  void OnOK(wxCommandEvent& event);
  void OnBrowseOutputFolder(wxCommandEvent& event);
  void OnSaveParameterFile(wxCommandEvent& event);
  void OnLoadParameterFile(wxCommandEvent& event);

  Profile& m_profile;
  AttendanceSettings& m_applied;
  // Every door with a name, area by area: door list position k is entry k - 1.
  std::vector<std::pair<uint8_t, uint8_t>> m_namedDoors;
  // What was last shown: the values the dialog has no control for (reader entries 9 to
  // 31, the period's hidden parts) come from here.
  AttParameters m_shown;
};

}  // namespace vigil
