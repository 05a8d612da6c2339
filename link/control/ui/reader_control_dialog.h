#pragma once
// The reader control dialog: read and set the state of one door or reader, open or close
// every door of every polled controller, open a range of nodes for a time window, and
// give controllers new names (sent to the server when the dialog closes).
#include <wx/dialog.h>

#include "link/control/reader_control.h"

class wxChoice;
class wxComboBox;
class wxListBox;
class wxRadioButton;

namespace vigil {

namespace widgets {
class COXBitmapButton;
class MinutePicker;
}

class CJsonClient;

class CDlgRdrDDC : public wxDialog {
 public:
  enum {
    IDD = 1695,
    IDC_AREA = 2263,
    IDC_NODE = 1697,
    IDC_READERS = 1682,
    IDC_DOOR_CLOSED = 1700,
    IDC_DOOR_OPEN = 1699,
    IDC_DISARMED = 1705,
    IDC_ARMED = 1704,
    IDC_MOMENTARY = 2193,
    IDC_NORMALLY_OPEN = 2194,
    IDC_STATUS = 1680,
    IDC_ARM = 1702,
    IDC_DISARM = 1703,
    IDC_OPEN = 1706,
    IDC_CLOSE = 1709,
    IDC_OPEN_ALL = 1707,
    IDC_CLOSE_ALL = 1710,
    IDC_EXIT = 2,
    IDC_TIME_FROM = 2063,
    IDC_TIME_TO = 2064,
    IDC_RANGE_FIRST = 2065,
    IDC_RANGE_LAST = 2066,
    IDC_EXECUTE = 1708,
  };
  // The manual and the questions page of the dialog's "PDF" and "FAQ" links.
  static constexpr const char* kManual = "VigilClientSQL_Reader Status Monitor";
  static constexpr int kFaqCategory = 69;

  // Reloads the network table through `link` (a failure leaves the table as it stands).
  // `chineseSystem` chooses the Chinese or the English manual and questions page.
  CDlgRdrDDC(wxWindow* parent, CJsonClient& link, AreaNodeTable& table, DoorNameSource doorName,
             OperatorEventWriter writeEvent, bool chineseSystem);
  // Sends the names of the areas whose node names were changed.
  ~CDlgRdrDDC() override;

  ReaderControl& Control() { return m_control; }

 private:
  void FillAreaList();
  void ShowNodeLists();
  void ShowReaders();
  void ShowState();
  int OpenMode() const;
  void OnArea();
  void OnNode();
  void OnNodeDropDown();
  void OnCommand(ReaderOperation op);
  void OnAll(ReaderOperation op, widgets::COXBitmapButton* button);
  void OnExecute();

  CJsonClient& m_link;
  AreaNodeTable& m_table;
  ReaderControl m_control;

  wxChoice* m_areaList = nullptr;
  wxComboBox* m_nodeList = nullptr;
  wxListBox* m_readerList = nullptr;
  wxRadioButton* m_doorClosed = nullptr;
  wxRadioButton* m_doorOpen = nullptr;
  wxRadioButton* m_disarmed = nullptr;
  wxRadioButton* m_armed = nullptr;
  wxRadioButton* m_momentary = nullptr;
  wxRadioButton* m_normallyOpen = nullptr;
  widgets::COXBitmapButton* m_commandButtons[5] = {};  // status, arm, disarm, open, close
  widgets::MinutePicker* m_from = nullptr;  // "HH:mm"
  widgets::MinutePicker* m_to = nullptr;
  wxChoice* m_rangeFirst = nullptr;
  wxChoice* m_rangeLast = nullptr;
};

}  // namespace vigil
