/*
 * Shows one page of 16 point names for an area and node and stores the edited ones through the
 * name store. A change of area, node or page updates the matching member and calls ShowPage, which
 * refills the rows and remembers their texts in m_shown. Save compares the rows with m_shown and
 * hands over only the differences, so ShowPage has to run before Save, as the constructor ensures.
 */
#include "link/floorplan/points/ui/io_name_dialog.h"

#include "link/floorplan/points/ui/io_name_labels.h"
#include "resources/string_table.h"
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "link/area_node_table.h"
#include "platform/message_box.h"
#include "platform/text_cut.h"
#include "platform/typed_number.h"
#include "shell/frame/ui/maker_links.h"

namespace vigil {

namespace {

// Pages below this number hold inputs and the rest outputs; with 512 inputs it is 32.
constexpr int kInputPages = kFirstOutputName / DlgEditIOName::kRows;
constexpr int kFirstNode = 1, kLastNode = 254;

// Output pages count from 0 again: page 33 is the second output page and reads "DO 016~031".
wxString RangeText(int page) {
  const bool input = page < kInputPages;
  const int first = (input ? page : page - kInputPages) * DlgEditIOName::kRows;
  return wxString::Format(input ? "DI %03d~%03d" : "DO %03d~%03d", first,
                          first + DlgEditIOName::kRows - 1);
}

wxString RowLabel(int point) {
  return point < kFirstOutputName ? wxString::Format("DI:%03d", point)
                                  : wxString::Format("DO:%03d", point - kFirstOutputName);
}

}  // namespace

DlgEditIOName::DlgEditIOName(wxWindow* parent, IoPointNames& names, bool chineseSystem)
    : wxDialog(parent, IDD, LoadResString(IDS_IONAME_CAPTION)), m_names(names) {
  m_areaList = new wxChoice(this, IDC_AREA);
  for (int a = 0; a < kAreaCount; ++a) m_areaList->Append(wxString::Format("Area%02d", a));
  m_nodeField = new wxTextCtrl(this, IDC_NODE, wxString::Format("%d", m_nNode), wxDefaultPosition,
                               wxSize(60, -1));
  m_rangeList = new wxChoice(this, IDC_RANGE);
  for (int page = 0; page < kPages; ++page) m_rangeList->Append(RangeText(page));

  auto* head = new wxBoxSizer(wxHORIZONTAL);
  head->Add(m_areaList, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
  head->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_IONAME_NODE)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  head->Add(m_nodeField, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
  head->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_IONAME_RANGE)), 0,
            wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  head->Add(m_rangeList, 0, wxALIGN_CENTER_VERTICAL);

  auto* rows = new wxFlexGridSizer(4, wxSize(10, 4));
  for (int i = 0; i < kRows; ++i) {
    m_rowLabels[i] = new wxStaticText(this, IDC_ROW_LABEL + i, RowLabel(i));
    m_rowNames[i] =
        new wxTextCtrl(this, IDC_ROW_NAME + i, wxString(), wxDefaultPosition, wxSize(220, -1));
  }
  // Two columns: rows 0 to 7 on the left, 8 to 15 on the right.
  for (int i = 0; i < kRows / 2; ++i) {
    // The grid fills row by row with four cells each, so the label and field of row i are followed
    // by those of row i + 8. The fields were created in plain order above, which keeps the tab
    // order going down the left column first.
    for (int row : {i, i + kRows / 2}) {
      rows->Add(m_rowLabels[row], 0, wxALIGN_CENTER_VERTICAL);
      rows->Add(m_rowNames[row]);
    }
  }

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* save = new wxButton(this, IDC_SAVE, LoadResString(IDS_IONAME_SAVE));
  auto* exit = new wxButton(this, IDC_EXIT, LoadResString(IDS_IONAME_EXIT));
  buttons->Add(save, 0, wxRIGHT, 8);
  buttons->Add(exit);

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(head, 0, wxALL, 10);
  top->Add(rows, 0, wxLEFT | wxRIGHT, 10);
  top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
  top->Add(MakeHelpLinkRow(this, MakerManualUrl("VigilClientSQL_DIDO Number Name", chineseSystem), EmptyLink(),
                           EmptyLink()),
           0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizerAndFit(top);

  m_areaList->SetSelection(m_nArea);
  m_rangeList->SetSelection(m_nPage);
  m_areaList->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    m_nArea = m_areaList->GetSelection();
    ShowPage();
  });
  m_rangeList->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    m_nPage = m_rangeList->GetSelection();
    ShowPage();
  });
  // The handlers are bound only after the fields have their starting values; the first fill is the
  // explicit ShowPage call below.
  m_nodeField->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnNodeText(); });
  save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Save(); });
  exit->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(IDC_EXIT); });
  // Escape and the window's close button now act as the Exit button and end the dialog without
  // saving.
  SetEscapeId(IDC_EXIT);
  ShowPage();
}

bool DlgEditIOName::ValidateNode() {
  const auto node = ReadTypedInteger(m_nodeField->GetValue(), kFirstNode, kLastNode);
  if (!node) {
    AfxMessageBox(
        wxString::Format("Please enter an integer between %d and %d.", kFirstNode, kLastNode),
        MB_OK | MB_ICONWARNING);
    return false;
  }
  // Set only from a valid number, so m_nNode keeps the last good node while the field holds
  // something else.
  m_nNode = static_cast<int>(*node);
  return true;
}

// Runs at each edit of the field; an invalid text leaves the rows on the previous node.
void DlgEditIOName::OnNodeText() {
  if (ValidateNode()) ShowPage();
}

void DlgEditIOName::ShowPage() {
  for (int i = 0; i < kRows; ++i) {
    const int point = m_nPage * kRows + i;
    wxString name;
    // A name that cannot be read shows empty; the store has reported why.
    m_names.Get(m_nArea, m_nNode, point, name);
    m_shown[i] = name;
    // ChangeValue, unlike SetValue, sends no text event.
    m_rowNames[i]->ChangeValue(name);
    m_rowLabels[i]->SetLabel(RowLabel(point));
  }
}

void DlgEditIOName::Save() {
  // Checked again because the field may hold an invalid text while m_nNode still names the earlier
  // node; saving then would write to a node the user no longer sees.
  if (!ValidateNode()) return;
  m_nArea = m_areaList->GetSelection();
  m_nPage = m_rangeList->GetSelection();
  for (int i = 0; i < kRows; ++i) {
    // Cut before the comparison, so that characters beyond the 30 UTF-16 units alone do not make a
    // row count as changed.
    const wxString text = CutToUtf16Units(m_rowNames[i]->GetValue(), kNameChars);
    if (text == m_shown[i]) continue;
    // Puts the cut text back into the field, so the user sees exactly what is handed to the store.
    m_rowNames[i]->ChangeValue(text);
    // A row the store refused keeps its old name as shown, so a later save tries again.
    if (m_names.Set(m_nArea, m_nNode, m_nPage * kRows + i, text)) m_shown[i] = text;
  }
}

}  // namespace vigil
