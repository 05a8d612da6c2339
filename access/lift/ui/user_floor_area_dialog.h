#pragma once
// The modal editor of the lifts' floor rights, lift by lift: each of 36 lifts has its
// controller address, a name, labels of its 64 floors and, per user address, the floors
// the user may call. The operator saves a lift to the record store, writes every
// enabled lift to its controller, reads one controller back, and moves a lift through
// the "LiftFloor" text form (or reads the "FloorAccess" form into it).
#include "access/common/access_tool_window.h"
#include "access/lift/lift_floor_text.h"
#include "access/lift/lift_params_query.h"
#include "link/area_node_table.h"
#include "platform/current_value.h"
#include "widgets/progress_pace.h"

#include <wx/dialog.h>

#include <array>
#include <functional>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

namespace vigil {

struct UserFloorAreaContext {
  CClientRecordStore* store = nullptr;
  CJsonClient* link = nullptr;
  const AreaNodeTable* table = nullptr;
  CurrentValue<uint32_t> userCount;  // users of the installation, read at each command
  int user = 1;                      // the user shown first
  ChooseFileFn chooseFile;
  ToolHelpLinks help;
  // Loads the network table from the server (once, before the first controller look-up);
  // empty when it is loaded already.
  std::function<void()> loadNetwork;
};

class CDlgUserFloorArea : public wxDialog {
 public:
  static constexpr int IDD = 30727;
  static constexpr int IDC_LIFT = 1399, IDC_AREA = 1398, IDC_NODE = 1678, IDC_SUBNODE = 2264;
  static constexpr int IDC_NAME = 2332, IDC_USER = 2331, IDC_RANGE_FIRST = 2210, IDC_RANGE_LAST = 2211;
  static constexpr int IDC_FIRST_LABEL = 1879, IDC_FIRST_FLOOR = 2267, IDC_ENABLED = 2334;
  static constexpr int IDC_STATUS = 2333, IDC_USER_NAME = 1878;
  static constexpr int IDC_SAVE = 1, IDC_EXIT = 2, IDC_IMPORT = 2099, IDC_EXPORT = 1307, IDC_COPY = 1786,
                       IDC_PASTE = 1787, IDC_WRITE = 1679, IDC_READ_BACK = 1680;
  static constexpr uint32_t kTitle = 10573;

  explicit CDlgUserFloorArea(wxWindow* parent, UserFloorAreaContext context);

  int CurrentLift() const { return m_set.lift; }
  int CurrentUser() const { return m_user; }
  const LiftFloorSet& Lift() const { return m_set; }

 private:
  void BuildControls();
  void LoadLift(int lift);
  void ShowLiftFields();
  void ShowUser(int user, bool setEdit);
  void StoreGrid(int user);
  void UpdateSubNodeChoice();
  void EnsureNetworkLoaded();
  // The controller look-up's sources: the network table loaded at the first look-up, the
  // installation's users as they are then.
  LiftQuerySources QuerySources();
  bool ReadRange(uint32_t& first, uint32_t& last) const;
  void ShowRange(uint32_t first, uint32_t last);

  void OnUserChange();
  // False when the record store could not store the lift (it tells why itself).
  bool Save();
  void OnWrite();
  void OnReadBack();
  void OnImport();
  void OnExport();
  void OnCopy();
  void OnPaste();

  UserFloorAreaContext m_context;
  LiftFloorSet m_set;
  // The shown lift's read failed: Save and Write store nothing over it.
  bool m_liftUnread = false;
  int m_user = 1;
  bool m_networkLoaded = false;
  std::array<bool, kLiftFloors> m_copyChecks{};

  wxChoice *m_lift = nullptr, *m_area = nullptr, *m_node = nullptr, *m_subNode = nullptr;
  wxTextCtrl *m_name = nullptr, *m_userEdit = nullptr, *m_first = nullptr, *m_last = nullptr;
  wxCheckBox* m_enabled = nullptr;
  wxStaticText* m_userName = nullptr;
  wxButton* m_status = nullptr;  // its text is the progress line
  widgets::ProgressPace m_pace;
  std::array<wxCheckBox*, kLiftFloors> m_floors{};
  std::array<wxTextCtrl*, kLiftFloors> m_labels{};
};

}  // namespace vigil

namespace vigil {

// Brings the open editor (a window titled string 10573) to the front, or runs one modally.
void RunLiftFloorsPerLift(wxWindow* parent, UserFloorAreaContext context);

}  // namespace vigil
