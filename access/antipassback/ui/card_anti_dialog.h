#pragma once
// The anti-passback status window of one controller: the operator picks an area, a
// node and a block of 50 users, reads the block's states from the controller (inside,
// outside, or initial: not yet counted), changes single users with three-state check
// boxes and writes the changes back, resets the map, and sees who is inside with the
// door of the selected zone. Parking controllers (family 13) also show the cards inside
// and the free spaces, per zone in their zone mode. The window keeps only its copy of
// the maps; every change goes to the controller at once.
#include "access/antipassback/anti_passback_controller.h"
#include "access/common/access_tool_window.h"

#include <wx/dialog.h>

#include <array>

class wxCheckBox;
class wxChoice;
class wxListCtrl;
class wxStaticText;
class wxTextCtrl;

namespace vigil {

class CCardAnti : public wxDialog {
 public:
  static constexpr int IDD = 1016;
  static constexpr int IDC_MODEL = 1369;
  static constexpr int IDC_AREA = 1201;
  static constexpr int IDC_NODE = 1202;
  static constexpr int IDC_BLOCK = 1197;
  static constexpr int IDC_ZONE = 1203;
  static constexpr int IDC_CARDS_INSIDE = 1385;
  static constexpr int IDC_FREE_SPACES = 1391;
  static constexpr int IDC_FIRST_USER_CHECK = 1098;  // .. 1147
  static constexpr int IDC_LEGEND_INSIDE = 1386;
  static constexpr int IDC_LEGEND_OUTSIDE = 1387;
  static constexpr int IDC_LEGEND_INITIAL = 1389;
  static constexpr int IDC_INSIDE_LIST = 2197;
  static constexpr int IDC_NO_MAP = 1368;
  static constexpr int IDC_READ = 1347;
  static constexpr int IDC_WRITE = 1348;
  static constexpr int IDC_RESET = 1330;
  static constexpr uint32_t IDS_COMM_ERROR = 10027;
  static constexpr uint32_t IDS_CHOOSE_CONTROLLER = 10028;
  static constexpr int kNodes = 253;

  // Reads the node information and the first block of node 1 of area 0 before it shows.
  // `pause` waits between the map reads (a real wait, the windows kept drawn, when not
  // given).
  explicit CCardAnti(AccessToolContext context, PassbackController::Pause pause = {});

  int Block() const { return m_block; }
  bool MapsLoaded() const { return m_mapsLoaded; }
  const PassbackMaps& Maps() const { return m_maps; }

 private:
  PassbackController Controller() const;
  uint8_t Family() const;
  void ReadNodeInfo();
  void ReadBlock();
  void ReadStateRange(int first, int last);
  void ShowBlock();
  void FillInsideList(int first, int last);
  void ShowZoneCounts();
  void ShowUserBoxes(bool show);
  // Grows the window (kept on the screen) when its controls need more room than it has.
  void GrowToContent();
  void CommunicationFailed() const;

  void OnRead(wxCommandEvent& event);
  void OnWrite(wxCommandEvent& event);
  void OnReset(wxCommandEvent& event);
  void OnSelectArea(wxCommandEvent& event);
  void OnSelectNode(wxCommandEvent& event);
  void OnSelectBlock(wxCommandEvent& event);
  void OnSelectZone(wxCommandEvent& event);

  AccessToolContext m_context;
  PassbackController::Pause m_pause;
  PassbackMaps m_maps;
  int m_area = 0;
  int m_node = 1;
  int m_block = 0;
  int m_zoneIndex = 1;  // 0 stands for zone 16
  ParkingCounts m_counts;
  PassbackNodeInfo m_info;
  int m_cardsInside = 0;
  bool m_mapsLoaded = false;

  wxChoice* m_areaList = nullptr;
  wxChoice* m_nodeList = nullptr;
  wxChoice* m_blockList = nullptr;
  wxChoice* m_zoneList = nullptr;
  wxTextCtrl* m_cardsInsideEdit = nullptr;
  wxStaticText* m_freeSpaces = nullptr;
  std::array<wxCheckBox*, kPassbackBlockUsers> m_userBoxes{};
  wxStaticText* m_noMap = nullptr;
  wxListCtrl* m_insideList = nullptr;
};

}  // namespace vigil
