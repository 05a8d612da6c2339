#pragma once
// The time-zone editor: a modeless window showing one of the 64 access time zones at a
// time (link, level, holiday passage and the start and stop of each weekday) over its
// own copy of the zone table. A zone change takes the form into the zone that was shown;
// Save stores the table, Save as writes it to a zone database file, a zone file chosen
// from the list replaces the table, Text file writes the "TimeZone.txt" listing, and
// Download stores the table and sends it to the chosen controller. Enter does nothing;
// Exit and Esc send EVT_TIMEZONE_CLOSED to the main window, which destroys the editor.
#include "access/common/access_tool_window.h"
#include "access/timezone/time_zone_text.h"
#include "widgets/progress_pace.h"

#include <wx/dialog.h>

class wxCheckBox;
class wxChoice;
class wxGauge;

namespace vigil {

namespace widgets {
class MinutePicker;
}

wxDECLARE_EVENT(EVT_TIMEZONE_CLOSED, wxCommandEvent);

class CTimeZoneEdit : public wxDialog {
 public:
  static constexpr int IDD = 1012;
  static constexpr int IDC_ZONE = 1286;
  static constexpr int IDC_LINK = 2097;
  static constexpr int IDC_LEVEL = 1264;
  static constexpr int IDC_HOLIDAY = 1285;
  static constexpr int IDC_FIRST_START = 1544;
  static constexpr int IDC_FIRST_STOP = 1537;
  static constexpr int IDC_AREA = 1201;
  static constexpr int IDC_NODE = 1167;
  static constexpr int IDC_ZONE_FILE = 1175;
  static constexpr int IDC_PROGRESS = 1353;
  static constexpr int IDC_SAVE = 1304;
  static constexpr int IDC_SAVE_AS = 1306;
  static constexpr int IDC_EXPORT = 1308;
  static constexpr int IDC_DOWNLOAD = 1333;
  // The buttons' icons.
  static constexpr int kIconSave = 1065, kIconSaveAs = 1066, kIconTextFile = 1036, kIconDownload = 1067,
                       kIconExit = 1050;
  static constexpr uint32_t IDS_TITLE = 10291;
  static constexpr int kLinkEntries = 65;  // "FREE ***", 01 to 63, "__END__"
  static constexpr int kLevels = 64;
  static constexpr int kAreas = 16;
  static constexpr int kNodes = 254;

  explicit CTimeZoneEdit(AccessToolContext context);

  int CurrentZone() const { return m_currentZone; }
  const TimeZoneTable& Zones() const { return m_zones; }
  const wxString& ZoneFilePath() const { return m_zoneFilePath; }

  void ReadZoneFromForm();
  void ShowZoneOnForm();

 private:
  void FillZoneFileList();
  void LoadZoneFile();
  void OnSelectZone(wxCommandEvent& event);
  void OnSelectLink(wxCommandEvent& event);
  void OnSelectZoneFile(wxCommandEvent& event);
  void OnSave(wxCommandEvent& event);
  void OnSaveAs(wxCommandEvent& event);
  void OnExportText(wxCommandEvent& event);
  void OnDownload(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void OnCloseWindow(wxCloseEvent& event);

  AccessToolContext m_context;
  TimeZoneTable m_zones{};
  int m_currentZone = 1;
  wxString m_zoneFilePath;
  // The folder and extension of the start-up path: the zone-file list is theirs, and a
  // list entry is opened there even after Save as chose another folder.
  wxString m_zoneFolder;
  wxString m_zoneExtension;
  wxChoice* m_zone = nullptr;
  wxChoice* m_link = nullptr;
  wxChoice* m_level = nullptr;
  wxCheckBox* m_holiday = nullptr;
  widgets::MinutePicker* m_start[7] = {};
  widgets::MinutePicker* m_stop[7] = {};
  wxChoice* m_area = nullptr;
  wxChoice* m_node = nullptr;
  wxChoice* m_zoneFile = nullptr;
  wxGauge* m_progress = nullptr;
  widgets::ProgressPace m_pace;  // the bar, stepped per zone, drawn at the pace of the eye
};

}  // namespace vigil
