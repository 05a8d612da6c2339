/*
 * Lets the operator pick a target, a direction, a range and a kind, and hands them over in the
 * caller's ReaderCardDataValues. The controls hold the choices until OK; the handler reads them
 * into locals, tests them, and only then stores them. The controller query comes last, because it
 * takes its area and node from the stored values and may add the version. A refused choice keeps
 * the dialog open with the focus on the control to correct.
 */
#include "access/readercard/ui/reader_card_data_dialog.h"

#include "access/readercard/ui/reader_card_data_labels.h"
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "link/area_node_table.h"
#include "link/download/controller_command.h"
#include "platform/message_box.h"
#include "platform/typed_number.h"
#include "platform/utf16_field.h"
#include "resources/string_table.h"
#include "widgets/bitmap_button.h"

namespace vigil {

namespace {

constexpr uint32_t kOutOfRangeText = 10014, kOneReaderText = 10295, kCommErrorText = 10027;
constexpr int kIconStart = 1032, kIconCancel = 1050;

// Kinds 4, 5, 6 and 9 take no reader choice. A negative kind also passes the first test, but the
// caller handles "no kind" itself.
bool ReaderListEnabled(int kind) { return kind <= 3 || kind == 7 || kind == 8; }
// True for kinds 0 to 3, 5, 7 and 8, but for -1 as well, so the caller has to test for a chosen
// kind first.
bool AsksController(int kind) { return kind != 4 && kind != 6 && kind != 9; }

// A user address 0 to 49999, or -1.
int AddressOf(const wxTextCtrl& edit) {
  return static_cast<int>(ReadTypedInteger(edit.GetValue(), 0, 49999).value_or(-1));
}

}  // namespace

// `values` is held by reference and must outlive the dialog. Its direction is set to read here,
// whatever the caller preset, and stays so even when the dialog is cancelled.
C408HRDWR::C408HRDWR(wxWindow* parent, CJsonClient& link, const AreaNodeTable& table, ReaderCardDataValues& values)
    : wxDialog(parent, IDD, LoadResString(IDS_READERCARD_CAPTION)), m_link(link), m_table(table), m_values(values) {
  m_values.direction = 1;
  auto* lists = new wxBoxSizer(wxHORIZONTAL);
  auto* areaColumn = new wxBoxSizer(wxVERTICAL);
  areaColumn->Add(new wxStaticText(this, 1369, LoadResString(IDS_READERCARD_LAN_BASE)));
  m_area = new wxChoice(this, IDC_AREA);
  // Areas are listed from 0 without gaps, so the selected index is itself the area number.
  for (int a = 0; a < kAreaCount; ++a) {
    m_area->Append(wxString::Format("%02d:%s", a, LoadU16Field(m_table.area[a].AreaName)));
  }
  m_area->SetSelection(0);
  areaColumn->Add(m_area, 0, wxEXPAND | wxTOP, 4);
  lists->Add(areaColumn, 1, wxEXPAND | wxRIGHT, 8);
  const auto addList = [&](int id, const char* heading, int count, const char* format) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, heading));
    auto* list = new wxListBox(this, id, wxDefaultPosition, wxSize(80, 120));
    // Entries count from 1 while list indexes count from 0, so the handler adds 1 to a selection:
    // index 0 is controller 001 or reader 01.
    for (int i = 1; i <= count; ++i) list->Append(wxString::Format(format, i));
    list->SetSelection(0);
    column->Add(list, 1, wxEXPAND | wxTOP, 4);
    lists->Add(column, 0, wxEXPAND | wxRIGHT, 8);
    return list;
  };
  m_node = addList(IDC_NODE, "Controller", 254, "%03d");
  m_reader = addList(IDC_READER, "Reader", 16, "%02d");

  auto* range = new wxStaticBoxSizer(wxVERTICAL, this, LoadResString(IDS_READERCARD_RANGE));
  auto* directions = new wxBoxSizer(wxHORIZONTAL);
  m_write = new wxRadioButton(range->GetStaticBox(), IDC_WRITE, LoadResString(IDS_READERCARD_WRITE), wxDefaultPosition, wxDefaultSize,
                              wxRB_GROUP);
  m_read = new wxRadioButton(range->GetStaticBox(), IDC_READ, LoadResString(IDS_READERCARD_READ));
  m_read->SetValue(true);
  directions->Add(m_write, 0, wxRIGHT, 12);
  directions->Add(m_read);
  range->Add(directions, 0, wxALL, 4);
  auto* edits = new wxBoxSizer(wxHORIZONTAL);
  m_start = new wxTextCtrl(range->GetStaticBox(), IDC_START, wxString::Format("%d", values.start));
  m_end = new wxTextCtrl(range->GetStaticBox(), IDC_END, wxString::Format("%d", values.end));
  edits->Add(m_start, 1, wxRIGHT, 6);
  edits->Add(new wxStaticText(range->GetStaticBox(), wxID_ANY, "-"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  edits->Add(m_end, 1);
  range->Add(edits, 0, wxEXPAND | wxALL, 4);

  auto* kinds = new wxStaticBoxSizer(wxVERTICAL, this, LoadResString(IDS_READERCARD_CONTROLLER_TYPE));
  // A radio group always has one button set: a hidden first button stands for "no kind".
  m_noKind = new wxRadioButton(kinds->GetStaticBox(), wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                               wxRB_GROUP);
  m_noKind->Hide();
  for (int k = 0; k < 10; ++k) {
    m_kinds[k] = new wxRadioButton(kinds->GetStaticBox(), IDC_KIND0 + k, LoadResString(IDS_READERCARD_KIND_FIRST + uint32_t(k)));
    kinds->Add(m_kinds[k], 0, wxALL, 2);
    m_kinds[k]->Bind(wxEVT_RADIOBUTTON, &C408HRDWR::OnKindClicked, this);
  }
  // A preset kind outside 0 to 9 selects the hidden button, so that no visible kind appears
  // chosen.
  if (values.kind >= 0 && values.kind <= 9) m_kinds[values.kind]->SetValue(true);
  else m_noKind->SetValue(true);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* start = new widgets::COXBitmapButton(this, wxID_OK, LoadResString(IDS_READERCARD_START));
  start->SetIconImage(kIconStart);
  auto* cancel = new widgets::COXBitmapButton(this, wxID_CANCEL, LoadResString(IDS_READERCARD_CANCEL));
  cancel->SetIconImage(kIconCancel);
  start->SizeToContent();
  cancel->SizeToContent();
  buttons->AddStretchSpacer();
  buttons->Add(start, 0, wxRIGHT, 8);
  buttons->Add(cancel);

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(lists, 0, wxEXPAND | wxALL, 8);
  top->Add(range, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  top->Add(kinds, 0, wxEXPAND | wxALL, 8);
  top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizerAndFit(top);
  CentreOnParent();
  // Setting a radio button from code raises no click event, so the list's state for the preset
  // kind has to be set here.
  EnableReaderList();
  Bind(wxEVT_BUTTON, &C408HRDWR::OnOK, this, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); }, wxID_CANCEL);
}

// The hidden button is not among m_kinds, so having it selected yields -1.
int C408HRDWR::ChosenKind() const {
  for (int k = 0; k < 10; ++k) {
    if (m_kinds[k]->GetValue()) return k;
  }
  return -1;
}

void C408HRDWR::EnableReaderList() {
  const int kind = ChosenKind();
  // Disabling the list does not clear its selection: for kinds 4, 5, 6 and 9 the handler still
  // stores the reader last selected.
  m_reader->Enable(kind < 0 || ReaderListEnabled(kind));
}

void C408HRDWR::OnKindClicked(wxCommandEvent&) { EnableReaderList(); }

bool C408HRDWR::Refuse(const wxString& text, wxWindow* focus) {
  AfxMessageBox(text, MB_OK | MB_ICONERROR);
  focus->SetFocus();
  return false;
}

// The tests run in a fixed order and the first that fails shows its message and returns, leaving
// m_values untouched. With no kind chosen only the two address fields are tested, so a reversed
// range can be stored.
void C408HRDWR::OnOK(wxCommandEvent&) {
  const int start = AddressOf(*m_start), end = AddressOf(*m_end);
  if (start < 0 || end < 0) {
    // The toolkit's own check of a number field: its text, with a warning.
    AfxMessageBox("Please enter an integer between 0 and 49999.", MB_OK | MB_ICONWARNING);
    (start < 0 ? m_start : m_end)->SetFocus();
    return;
  }
  const int kind = ChosenKind();
  const int area = m_area->GetSelection();
  const int node = m_node->GetSelection() + 1;
  const int reader = m_reader->GetSelection() == wxNOT_FOUND ? kNoReader : m_reader->GetSelection() + 1;
  const int direction = m_read->GetValue() ? 1 : 0;
  if (kind >= 0) {
    // Reading needs one reader whatever the kind; writing without one is refused further down for
    // kinds 2 and 3 only, and the other kinds then store kNoReader.
    if (reader == kNoReader && direction == 1) {
      Refuse(LoadResString(kOneReaderText), m_reader);
      return;
    }
    // A limit of 0 means that the kind has none, and only the order of start and end counts. The
    // limit is a number of users with both ends included: for kind 0, 0 to 374 is 375 users and
    // passes, while 0 to 375 is refused.
    const int limit = kind <= 1 ? 375 : kind <= 3 ? 1000 : 0;
    if (start > end || (limit && end - start >= limit)) {
      const wxString suffix = limit ? wxString::Format("(MAX:%d)", limit) : wxString();
      Refuse(LoadResString(kOutOfRangeText) + suffix, m_end);
      return;
    }
    if ((kind == 2 || kind == 3) && reader == kNoReader) {
      Refuse(LoadResString(kOneReaderText), m_reader);
      return;
    }
  }
  // These have to be stored before ReadControllerInfo runs, which addresses the controller by
  // m_values.area and m_values.node.
  m_values.area = area;
  m_values.node = node;
  m_values.reader = reader;
  m_values.start = start;
  m_values.end = end;
  m_values.direction = direction;
  m_values.kind = kind;
  // The controller's answer does not stop the dialog: the version keeps its value.
  if (kind >= 0 && AsksController(kind)) ReadControllerInfo(kind);
  EndModal(wxID_OK);
}

// The family recorded for the node in the table decides both the command byte (0x24 for family 22,
// otherwise 0x12) and where the version stands in the reply.
bool C408HRDWR::ReadControllerInfo(int kind) {
  const auto area = static_cast<uint8_t>(m_values.area);
  const auto node = static_cast<uint8_t>(m_values.node);
  const bool family22 = m_table.area[area].NetFamily[node] == 22;
  // The version is byte 11 of a family-22 reply, byte 27 of the others' for kind 5; the
  // other kinds take nothing but the answer.
  const size_t versionAt = family22 ? 11 : kind == 5 ? 27 : 0;
  CommandRule rule({3}, versionAt ? ReadsThrough(versionAt) : ReadsStatusOnly(), 1, 0);
  rule.promptText = LoadResString(kCommErrorText) + wxString::Format(" Controller(%02d)-(%03d)\n", area, node);
  ControllerCommandSender sender(m_link, {});
  if (!sender.Send(area, {node, static_cast<uint8_t>(family22 ? 0x24 : 0x12)}, rule)) return false;
  // Reached only after a successful send, so a failed query leaves the earlier version in place.
  if (versionAt) m_values.version = sender.Reply()[versionAt];
  return true;
}

}  // namespace vigil
