#pragma once
// The download window: the operator ticks controllers area by area (32 nodes a page),
// sets the user range of the card download and runs one download, or the automatic
// sequence of five, on every ticked node. The selection is kept in "Download.Map" and
// the range and the verify option in the settings, written by the exit button; Enter
// checks the range edits and closes the window without writing them. The dialog does
// not touch the server's polling; its caller switches it off and back.
#include <wx/dialog.h>

#include <cstdint>
#include <memory>

#include "link/download/controller_downloads.h"
#include "link/download/download_progress.h"
#include "link/download/node_selection_map.h"
#include "widgets/progress_pace.h"

class wxCheckBox;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

namespace vigil {

namespace widgets {
class ProgressBar;
}

class CClientRecordStore;
class CJsonClient;
class Profile;
struct AreaNodeTable;

// String table ids of the dialog.
enum DownloadStringId : uint32_t {
  IDS_DOWNLOAD_RANGE_ERROR = 10014,
};

class CDownload : public wxDialog, private DownloadProgress {
 public:
  static constexpr int IDD = 1018;
  enum ControlId {
    IDC_DOWNLOAD_TIME = 1086,
    IDC_DOWNLOAD_TIME_ZONES = 1088,
    IDC_DOWNLOAD_DOOR_GROUPS = 1089,
    IDC_DOWNLOAD_CARDS = 1090,
    IDC_DOWNLOAD_HOLIDAYS = 1091,
    IDC_AUTO_DOWNLOAD = 1092,
    IDC_DOWNLOAD_ALIASES = 1093,
    IDC_PHASE = 1340,
    IDC_NODE_PROGRESS = 1341,
    IDC_TARGET = 1344,
    IDC_STEP_PROGRESS = 1346,
    IDC_DATA_VERIFY = 2045,
    IDC_LAST_USER = 2051,
    IDC_FIRST_NODE_CHECK = 2052,   // to 2083
    IDC_FIRST_PAGE_BUTTON = 2084,  // to 2091
    IDC_ALL_ONLINE = 2156,
    IDC_DESELECT_ALL = 2157,
    IDC_AREA = 2263,
    IDC_FIRST_USER = 2347,
  };
  static constexpr int kPages = 8, kNodesPerPage = 32;

  // Reloads the network table from the server (with its progress window) and the
  // selection and range from "Download.Map" and the settings. `pause` waits between
  // failed tries (empty: real sleeps).
  CDownload(wxWindow* parent, CJsonClient& link, CClientRecordStore& store, AreaNodeTable& table,
            Profile& profile, ControllerCommandSender::Pause pause = {});
  ~CDownload() override;

  // The downloads to one controller, with the dialog's user range.
  int DownloadCards(int area, uint8_t node, uint8_t family, uint32_t capacity);
  int DownloadTime(int area, uint8_t node);
  int DownloadTimeZones(int area, uint8_t node);
  int DownloadDoorGroups(int area, uint8_t node);
  int DownloadHolidays(int area, uint8_t node);
  int DownloadAliasAndStartDate(int area, uint8_t node, uint32_t capacity);

  const NodeSelectionMap& Selection() const { return m_map; }
  int ShownArea() const { return m_area; }
  int ShownPage() const { return m_page; }
  bool StepFinished() const { return m_stepFinished != 0; }
  uint32_t FirstUser() const { return m_downloads->m_firstUser; }
  uint32_t LastUser() const { return m_downloads->m_lastUser; }

 private:
  void CreateControls();
  void LoadSelectionAndRange();
  wxString MapPath() const;

  // Copies the shown page's boxes into the map and recomputes every area's flag.
  void CollectPageChecks();
  void ShowNodePage(int page);
  void SaveSelection();
  void RunSweep(DownloadKind kind);
  // Reads a range edit as a user address (0 to 31999) into `value`; on anything else
  // tells the operator, puts the focus on the edit and returns false.
  bool TakeUserAddress(wxTextCtrl* edit, uint32_t& value);

  void OnDownload(wxCommandEvent& event);
  void OnDownloadCards(wxCommandEvent& event);
  void OnAutoDownload(wxCommandEvent& event);
  void OnNodePage(wxCommandEvent& event);
  void OnSelectAllOnline(wxCommandEvent& event);
  void OnDeselectAll(wxCommandEvent& event);
  void OnAreaSelected(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void OnOK();
  void OnClose(wxCloseEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void OnSetFocus(wxFocusEvent& event);

  // DownloadProgress: the captions and bars always hold the true figures, drawn at the
  // pace of the eye while a download keeps the event loop busy, and as the sweep left
  // them at its end.
  void SetPhase(const wxString& text) override;
  void SetTarget(const wxString& text) override;
  void SetStepRange(int low, int high) override;
  void SetStepPos(int pos) override;
  void StepIt() override;
  void SetNodePos(int pos) override;
  void StepNode() override;

  CClientRecordStore& m_store;
  AreaNodeTable& m_table;
  Profile& m_profile;
  std::unique_ptr<ControllerDownloads> m_downloads;
  NodeSelectionMap m_map;
  int m_page = 0;
  int m_area = 0;
  bool m_dataVerify = false;
  int m_stepFinished = 0;
  int m_stepLow = 0;

  wxChoice* m_areaCombo = nullptr;
  wxCheckBox* m_nodeChecks[kNodesPerPage] = {};
  wxCheckBox* m_verifyCheck = nullptr;
  wxTextCtrl* m_firstEdit = nullptr;
  wxTextCtrl* m_lastEdit = nullptr;
  wxStaticText* m_phase = nullptr;
  wxStaticText* m_target = nullptr;
  widgets::ProgressBar* m_stepBar = nullptr;
  widgets::ProgressBar* m_nodeBar = nullptr;
  widgets::ProgressPace m_pace;
};

}  // namespace vigil
