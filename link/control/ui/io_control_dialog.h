#pragma once
// The dialog of the I/O controllers with four inputs and four outputs: pick an area and a
// node, read the states, switch each output, and keep names for the controller and its
// inputs and outputs in the node's names file.
#include <wx/dialog.h>

#include "link/control/io_control.h"
#include "link/control/io_names_file.h"

class wxChoice;
class wxRadioButton;
class wxTextCtrl;

namespace vigil {

class CJsonClient;

class Dlg435EDDC : public wxDialog {
 public:
  enum {
    IDD = 1716,
    IDC_NODE = 1394,
    IDC_AREA = 1398,
    IDC_NAME_CONTROLLER = 1925,
    IDC_NAME_DI1 = 1901,  // to 1904
    IDC_NAME_DO1 = 1905,  // to 1908
    IDC_DI1_ON = 1909,    // On/Off pairs 1909/1910 to 1915/1916
    IDC_DO1_ON = 1917,    // On/Off pairs 1917/1918 to 1923/1924
    IDC_NAME_DI9 = 1926,  // to 1933
    IDC_NAME_DO9 = 1934,  // to 1941
    IDC_READ = 1680,
    IDC_SAVE = 1,
    IDC_EXIT = 2,
  };

  // `dataFolder` holds the names files (ends in "/").
  Dlg435EDDC(wxWindow* parent, CJsonClient& link, const wxString& dataFolder);

  // 1 when the controller confirmed, 0 when the operator cancelled.
  int SendOutput(int index, int value);
  void ReadIoStatus();
  void LoadNames(int node);
  void SaveNames(int node);

  int Area() const { return m_nArea; }
  int Node() const { return m_nNode; }

 private:
  void OnArea();
  void OnNode();
  void OnOutputButton(int index, int value);
  void ShowStates();
  void ShowNames();
  void CollectNames();

  IoControl m_control;
  wxString m_dataFolder;
  int m_nNode = 1;
  IoNamesRecord m_names{};
  IoStates m_states;
  int m_nArea = 0;

  wxChoice* m_areaList = nullptr;
  wxChoice* m_nodeList = nullptr;
  wxTextCtrl* m_nameFields[kIoNameEntries] = {};  // null for entries without a field
  // Never shown: the member of each pair's group checked while its state is not read.
  wxRadioButton* m_inputUnknown[kIoPoints] = {};
  wxRadioButton* m_outputUnknown[kIoPoints] = {};
  wxRadioButton* m_inputOn[kIoPoints] = {};
  wxRadioButton* m_inputOff[kIoPoints] = {};
  wxRadioButton* m_outputOn[kIoPoints] = {};
  wxRadioButton* m_outputOff[kIoPoints] = {};
};

}  // namespace vigil
