#pragma once
// The I/O point name editor: the names of the 512 inputs and 512 outputs of one
// controller (area and node), shown and edited in pages of 16. Save writes the rows of
// the page whose names changed; changing the area, the node or the page shows the
// stored names again, dropping what was typed.
#include <wx/dialog.h>

#include "link/floorplan/points/io_point_names.h"

class wxChoice;
class wxStaticText;
class wxTextCtrl;

namespace vigil {

class DlgEditIOName : public wxDialog {
 public:
  enum {
    IDD = 1772,
    IDC_AREA = 1398,
    IDC_NODE = 2148,
    IDC_RANGE = 2228,
    IDC_ROW_LABEL = 2229,  // to 2244
    IDC_ROW_NAME = 2245,   // to 2260
    IDC_SAVE = 1,
    IDC_EXIT = 2,
  };
  static constexpr int kRows = 16;
  static constexpr int kPages = kIoPointNames / kRows;  // 32 of inputs, then 32 of outputs
  static constexpr size_t kNameChars = 30;

  DlgEditIOName(wxWindow* parent, IoPointNames& names, bool chineseSystem);

  // Reads the page's 16 names into the rows (typed names are dropped).
  void ShowPage();
  // Stores the rows whose names differ from what the page showed or last saved; nothing
  // when the node is not 1 to 254.
  void Save();

  int Area() const { return m_nArea; }
  int Node() const { return m_nNode; }
  int Page() const { return m_nPage; }

 private:
  // The node typed (1 to 254) into m_nNode; false, with the range message shown, when the
  // text is not such a number.
  bool ValidateNode();
  void OnNodeText();

  IoPointNames& m_names;
  int m_nArea = 0;
  int m_nPage = 0;
  int m_nNode = 1;
  wxString m_shown[kRows];

  wxChoice* m_areaList = nullptr;
  wxTextCtrl* m_nodeField = nullptr;
  wxChoice* m_rangeList = nullptr;
  wxStaticText* m_rowLabels[kRows] = {};
  wxTextCtrl* m_rowNames[kRows] = {};
};

}  // namespace vigil
