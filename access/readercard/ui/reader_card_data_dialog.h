#pragma once
// The reader card data dialog: the operator chooses a controller (area, node, reader),
// whether card data is written to the reader or read back, the range of user addresses
// and the kind of controller the reader is attached to. OK checks the range against the
// kind's limit and, for the kinds that need it, asks the controller for its information
// (the version byte) before the dialog ends.
#include <wx/dialog.h>

#include <cstdint>

class wxChoice;
class wxListBox;
class wxRadioButton;
class wxTextCtrl;

namespace vigil {

class CJsonClient;
struct AreaNodeTable;

struct ReaderCardDataValues {
  int area = 0;
  int node = 1;
  int reader = 1;          // 255: no reader chosen
  uint8_t version = 0;     // the controller's version byte
  int start = 0, end = 300;
  int direction = 1;       // 0 write, 1 read
  int kind = -1;           // 0 to 9; -1 none
};

class C408HRDWR : public wxDialog {
 public:
  static constexpr int IDD = 1027;
  static constexpr int IDC_AREA = 1201, IDC_NODE = 1169, IDC_READER = 1211;
  static constexpr int IDC_START = 1259, IDC_END = 1261;
  static constexpr int IDC_WRITE = 1348, IDC_READ = 1347;
  static constexpr int IDC_KIND0 = 2110;  // kinds 0 to 9: 2110 to 2119
  static constexpr int kNoReader = 255;

  // `values` hold the preset start, end and kind; after OK, everything chosen.
  C408HRDWR(wxWindow* parent, CJsonClient& link, const AreaNodeTable& table, ReaderCardDataValues& values);

 private:
  void OnKindClicked(wxCommandEvent& event);
  void OnOK(wxCommandEvent& event);
  void EnableReaderList();
  int ChosenKind() const;
  // Asks the chosen controller for its information; false when the operator gave up.
  bool ReadControllerInfo(int kind);
  bool Refuse(const wxString& text, wxWindow* focus);

  CJsonClient& m_link;
  const AreaNodeTable& m_table;
  ReaderCardDataValues& m_values;
  wxChoice* m_area = nullptr;
  wxListBox* m_node = nullptr;
  wxListBox* m_reader = nullptr;
  wxTextCtrl* m_start = nullptr;
  wxTextCtrl* m_end = nullptr;
  wxRadioButton* m_write = nullptr;
  wxRadioButton* m_read = nullptr;
  wxRadioButton* m_noKind = nullptr;
  wxRadioButton* m_kinds[10] = {};
};

}  // namespace vigil
