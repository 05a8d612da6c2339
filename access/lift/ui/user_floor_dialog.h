#pragma once
// The modal editor of every user's lift floors in one table of 20,000 users, shown one
// user and sixteen floors at a time, with up to 36 lift slots reached directly or
// through one forwarding controller. The table goes to the lifts (a user range or the
// current user) and comes back from the first lift; it is kept in ".floor" files and
// the first controller's table file, and exchanged as the "FloorAccess" text form.
#include "access/common/access_tool_window.h"
#include "access/lift/floor_table.h"
#include "access/lift/user_floor_files.h"
#include "access/lift/user_floor_lifts.h"
#include "link/area_node_table.h"
#include "platform/current_value.h"
#include "platform/profile.h"
#include "widgets/progress_pace.h"

#include <wx/dialog.h>

#include <array>
#include <functional>

class wxCheckBox;
class wxChoice;
class wxGauge;
class wxOwnerDrawnComboBox;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;
class wxToggleButton;

namespace vigil {

struct UserFloorContext {
  CClientRecordStore* store = nullptr;
  CJsonClient* link = nullptr;
  const AreaNodeTable* table = nullptr;
  Profile* profile = nullptr;
  // Users of the installation, read at each step: a network load of the scheduled jobs
  // changes them while the window waits.
  CurrentValue<uint32_t> maxUsers;
  bool abaNumber = false;  // card numbers as one 32-bit number
  wxString dataFolder;     // ends in "/"
  AreaNames areaNames;
  ChooseFileFn chooseFile;
};

class CDlgUserFloor : public wxDialog {
 public:
  static constexpr int IDD = 1675;
  static constexpr int IDC_USER = 1172, IDC_AREA = 1398, IDC_NODE = 1678, IDC_CAPACITY = 1688;
  static constexpr int IDC_FIRST_FLOOR = 2267, IDC_FIRST_FLOOR_NAME = 1879, IDC_USER_NAME = 1878,
                       IDC_CARD = 2100, IDC_FIRST_GROUP = 2206, IDC_DIRECT = 2105, IDC_FORWARDED = 2106,
                       IDC_RANGE_FIRST = 2210, IDC_RANGE_LAST = 2211, IDC_PROGRESS = 1380;
  static constexpr int IDC_SAVE = 1, IDC_EXIT = 2, IDC_RANGE_DOWNLOAD = 1679, IDC_RANGE_READ_BACK = 1680,
                       IDC_LOAD = 1681, IDC_SINGLE_DOWNLOAD = 2095, IDC_SINGLE_READ_BACK = 2096,
                       IDC_EXPORT = 1307, IDC_IMPORT = 2099;
  // Lift slot k (0-based) has combo 1682 + k for slots 1 to 6, 1689 + k - 6 after.
  static int LiftSlotId(int slot) { return slot < 6 ? 1682 + slot : 1689 + slot - 6; }

  CDlgUserFloor(wxWindow* parent, UserFloorContext context);

  const FloorTable& Table() const { return m_table; }
  int CurrentUser() const { return m_user; }

 private:
  void BuildControls();
  void FillLiftCombos();
  void LoadNames();
  void LoadControllerTable();
  void ShowFloorNames();
  void ShowUser();
  void StoreGrid();
  void SelectGroup(int group);
  // Takes the mode from the radio pair, as every command that uses it does first.
  void TakeMode();
  UserFloorLiftSetup Setup() const;
  bool ReadRange(uint32_t& first, uint32_t& last) const;
  // Keeps the range of a range command that ran to its end in the profile.
  void KeepRange(uint32_t first, uint32_t last);
  // A single command's look-up of the first lift also cuts the range shown.
  using SingleCommand = std::function<bool(UserFloorLifts&, uint32_t& first, uint32_t& last)>;
  bool RunSingle(const SingleCommand& command);
  wxString FilesStem() const;
  // The bar of a range command, started again for each lift.
  LiftRangeProgress Progress();

  void OnRangeDownload();
  void OnRangeReadBack();
  void OnSingleDownload();
  void OnSingleReadBack();
  void OnSave();
  void OnLoad();
  void OnExport();
  void OnImport();
  void OnExit();

  UserFloorContext m_context;
  FloorTable m_table{kUserFloorTableUsers};
  LiftSelection m_selection{};
  LiftFloorNames m_names;
  int m_user = 0;
  int m_group = 0;
  // The mode (forwarded or direct) as last taken from the radio pair; kept at exit.
  bool m_forwardedMode = false;

  wxOwnerDrawnComboBox* m_userList = nullptr;
  wxChoice *m_area = nullptr, *m_node = nullptr, *m_capacity = nullptr;
  std::array<wxChoice*, kLiftSlots> m_lifts{};
  std::array<wxToggleButton*, 4> m_groups{};
  std::array<wxCheckBox*, 16> m_floors{};
  std::array<wxStaticText*, 16> m_floorNames{};
  wxStaticText *m_userName = nullptr, *m_card = nullptr;
  wxRadioButton *m_direct = nullptr, *m_forwarded = nullptr;
  wxTextCtrl *m_first = nullptr, *m_last = nullptr;
  wxGauge* m_progress = nullptr;
  widgets::ProgressPace m_pace;  // the bar, stepped per frame, drawn at the pace of the eye
};

}  // namespace vigil
