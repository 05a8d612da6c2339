/*
 * Runs the dialog that edits a table of rules, each tying an area, node, point, event type and
 * event mask to a plan file. ReadForm collects the raw controls, FormEntry checks them and builds
 * an entry, and the commands put it into the table and its list row; ShowEntry and ShowForm lead
 * back to the controls. Row i of the list stands for entry i of the table, and m_nCurrent is the
 * index that Update and Delete act on. Changes go to the table in memory at once and are saved in
 * Exit.
 */
#include "link/floorplan/ui/dlg_pop_tbl.h"

#include "link/floorplan/ui/pop_tbl_labels.h"
#include "resources/string_table.h"
#include "resources/window_labels.h"
#include "link/area_node_table.h"
#include "platform/message_box.h"
#include "platform/text_width.h"
#include "platform/typed_number.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace vigil {

namespace {

// The position of a name is the event type number stored in an entry, so reordering would change
// the meaning of stored rules.
const char* const kTypeNames[] = {"Digital IO", "Analog IO", "Reader",   "Interphone",
                                  "Mailbox",    "Elevator",  "Goto PIC", "Goto Dialog"};
constexpr int kTypes = 8;

// The event classes of the mask bits, as the boxes show them for most types.
const char* const kEventNames[CDlgPopTbl::kEventBits] = {
    "DIO_ON",      "DIO_OFF",     "AIO.Lo/DI Break", "AIO_HI",      "AIO_RTN",     "Door Status",
    "Reader Access", "Reader Alarm", "Reader Egress", "Alarm",       "Zone Arming", "Zone Disarming",
    "Panic Alarm", "Emergency",   "Fire Alarm",      "Temp Alarm",  "Zone1 Alarm", "Zone2 Alarm",
    "Zone3 Alarm", "Zone4 Alarm", "Zone5 Alarm",     "Zone6 Alarm", "Zone7 Alarm", "Zone8 Alarm",
    "Ext_Zone1",   "Ext_Zone2",   "Ext_Zone3",       "Ext_Zone4",   "Ext_Zone5",   "Ext_Zone6",
    "Ext_Zone7",   "Ext_Zone8"};

// These equal the positions in kTypeNames. The last three types need no constant here because they
// keep no event bits.
constexpr int kDigitalIo = 0, kAnalogIo = 1, kReader = 2, kInterphone = 3, kMailbox = 4;
constexpr uint32_t kAlarmBit = 1u << 9;
// Fits the 32-bit point of an entry.
constexpr long kMostPoint = 999999999;
constexpr size_t kLeastPlanChars = 3;

// A type outside the table gives an empty cell in the list rather than an error.
wxString TypeName(int type) { return type >= 0 && type < kTypes ? kTypeNames[type] : ""; }

// The label of box `bit` for `type`, where the type names its classes its own way.
wxString EventLabel(int type, int bit) {
  // Only bits 0 and 2 are renamed for this type; bit 1 falls through to the common name at the
  // end.
  if (type == kDigitalIo) {
    if (bit == 0) return "DIO-On";
    if (bit == 2) return "DI Break/DO Blank";
  }
  if (type == kAnalogIo) {
    if (bit == 2) return "AIO Low";
    if (bit == 3) return "AIO Hi";
  }
  if (type == kMailbox) {
    // The "---" stands at bit 2, the one of these four that KeptBits leaves out for a mailbox.
    static const char* const kMailboxNames[] = {"Open", "New", "---", "ALarm"};
    if (bit < 4) return kMailboxNames[bit];
  }
  return kEventNames[bit];
}

// The boxes a type may tick: its kept bits, and the alarm box of an intercom (which the
// rule does not keep).
uint32_t EnabledBits(int type) { return CDlgPopTbl::KeptBits(type) | (type == kInterphone ? kAlarmBit : 0); }

// Leaves `value` untouched when the text is not a whole number from `least` to `most`.
bool ReadNumber(const wxString& text, long least, long most, long& value) {
  const auto number = ReadTypedInteger(text, least, most);
  if (!number) return false;
  value = long(*number);
  return true;
}

}  // namespace

// Gives the mask bits a rule of this type stores: 0x7 is bits 0 to 2, 0x1C bits 2 to 4, 0x1E0 bits
// 5 to 8, 0xFFFFFC00 bits 10 to 31, and 0xB bits 0, 1 and 3. Other types store none, so all their
// boxes are disabled.
uint32_t CDlgPopTbl::KeptBits(int type) {
  switch (type) {
    case kDigitalIo: return 0x7;
    case kAnalogIo: return 0x1C;
    case kReader: return 0x1E0;
    case kInterphone: return 0xFFFFFC00u;
    case kMailbox: return 0xB;
    default: return 0;
  }
}

// Creates the controls, fills the list from the table, binds the handlers and finally shows the
// first entry. The table is held by reference, so edits reach the caller's table directly.
CDlgPopTbl::CDlgPopTbl(wxWindow* parent, CPopGraRec& table)
    : wxDialog(parent, IDD, LoadResString(IDS_POPTBL_CAPTION)), m_table(table) {
  m_list = new wxListCtrl(this, IDC_LIST, wxDefaultPosition, wxSize(620, 220),
                          wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
  m_list->AppendColumn("Event Type", wxLIST_FORMAT_LEFT, 150);
  m_list->AppendColumn("Area/Node", wxLIST_FORMAT_LEFT, 120);
  m_list->AppendColumn("IO Num", wxLIST_FORMAT_LEFT, 90);
  m_list->AppendColumn("FileName", wxLIST_FORMAT_LEFT, 620 - 304);

  m_area = new wxChoice(this, IDC_AREA);
  for (int a = 0; a < kAreaCount; ++a) m_area->Append(wxString::Format("Area%02d", a));
  m_area->SetSelection(0);
  m_node = new wxTextCtrl(this, IDC_NODE, "1", wxDefaultPosition, wxSize(60, -1));
  m_point = new wxTextCtrl(this, IDC_POINT, "1", wxDefaultPosition, wxSize(100, -1));
  m_type = new wxChoice(this, IDC_TYPE);
  for (const char* name : kTypeNames) m_type->Append(name);
  m_type->SetSelection(0);
  m_plan = new wxTextCtrl(this, IDC_PLAN, "Default.pic", wxDefaultPosition, wxSize(220, -1));
  m_plan->SetMaxLength(kPlanChars);
  auto* choosePlan = new wxButton(this, IDC_CHOOSE_PLAN, LoadResString(IDS_POPTBL_CHOOSE_PLAN));

  auto* fields = new wxFlexGridSizer(2, wxSize(8, 4));
  const auto row = [&](const wxString& label, wxSizer* field) {
    fields->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(field);
  };
  // Wraps a single control in a sizer, so that `row` can treat it like the plan field, which is
  // two controls side by side.
  const auto one = [](wxWindow* w) {
    auto* s = new wxBoxSizer(wxHORIZONTAL);
    s->Add(w);
    return s;
  };
  row("Area", one(m_area));
  row("Node", one(m_node));
  row("IO Num", one(m_point));
  row("Event Type", one(m_type));
  auto* planRow = new wxBoxSizer(wxHORIZONTAL);
  planRow->Add(m_plan, 0, wxRIGHT, 6);
  planRow->Add(choosePlan);
  row("FileName", planRow);

  auto* boxes = new wxGridSizer(4, wxSize(8, 2));
  for (int bit = 0; bit < kEventBits; ++bit) {
    // Box, id offset and mask bit share one number, which the loops over m_events rely on.
    m_events[size_t(bit)] = new wxCheckBox(this, IDC_FIRST_EVENT + bit, kEventNames[bit]);
    boxes->Add(m_events[size_t(bit)]);
  }

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* add = new wxButton(this, IDC_ADD, LoadResString(IDS_POPTBL_ADD));
  m_update = new wxButton(this, IDC_UPDATE, LoadResString(IDS_LABEL_UPDATE));
  m_delete = new wxButton(this, IDC_DELETE, LoadResString(IDS_LABEL_DELETE));
  auto* exit = new wxButton(this, IDC_EXIT, LoadResString(IDS_LABEL_EXIT));
  for (wxButton* b : {add, m_update, m_delete}) buttons->Add(b, 0, wxRIGHT, 8);
  buttons->Add(exit);

  auto* form = new wxBoxSizer(wxHORIZONTAL);
  form->Add(fields, 0, wxRIGHT, 16);
  form->Add(boxes);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(m_list, 1, wxEXPAND | wxALL, 10);
  top->Add(form, 0, wxLEFT | wxRIGHT, 10);
  top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
  SetSizerAndFit(top);

  // Inserted in table order, which makes the row number equal to the entry index from the start.
  for (int i = 0; i < m_table.Count(); ++i) ShowRow(m_list->InsertItem(i, wxString()), m_table.GetEntry(i));
  m_type->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ShowEventBoxes(m_type->GetSelection()); });
  // Selecting a row makes it the current entry through ShowEntry; deselecting only updates the
  // buttons and leaves m_nCurrent alone.
  m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
    ShowEntry(static_cast<int>(event.GetIndex()));
    UpdateButtons();
  });
  m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateButtons(); });
  m_plan->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
    // ShowPlanName may have lifted the limit for a long name; once the user has shortened it
    // enough, the limit is put back.
    if (m_plan->GetValue().length() <= kPlanChars) m_plan->SetMaxLength(kPlanChars);
    event.Skip();
  });
  choosePlan->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    wxFileDialog dialog(this, wxFileSelectorPromptStr, wxString(), "*.pic", "Floor plane layout(*.pic)|*.pic",
                        wxFD_OPEN);
    if (dialog.ShowModal() == wxID_OK) TakePlanFile(dialog.GetPath());
  });
  add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddEntry(); });
  m_update->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { UpdateEntry(); });
  m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteEntry(); });
  exit->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Exit(); });
  SetEscapeId(IDC_EXIT);  // Escape leaves as the exit button does
  // Closing the window goes through Exit too, so the table is saved whichever way the dialog is
  // left.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Exit(); });
  // Needed because ShowForm sets up the boxes only when the type changes, and the choice already
  // stands on type 0. Without it the boxes would keep their common names and all be enabled for a
  // first entry of that type.
  ShowEventBoxes(0);
  ShowEntry(0);
  UpdateButtons();
}

// Pads the numbers: area 3 and node 7 give "03:007", point 5 gives "005". A longer point is shown
// in full.
void CDlgPopTbl::ShowRow(long row, const PopGraEntry& entry) {
  m_list->SetItem(row, 0, TypeName(entry.eventType));
  m_list->SetItem(row, 1, wxString::Format("%02d:%03d", int{entry.area}, int{entry.node}));
  m_list->SetItem(row, 2, wxString::Format("%03d", int(entry.point)));
  m_list->SetItem(row, 3, entry.plan);
}

// Renames and enables the boxes but leaves their ticks alone. A box ticked for the former type can
// stay ticked while disabled; FormEntry drops its bit.
void CDlgPopTbl::ShowEventBoxes(int type) {
  const uint32_t enabled = EnabledBits(type);
  for (int bit = 0; bit < kEventBits; ++bit) {
    m_events[size_t(bit)]->SetLabel(EventLabel(type, bit));
    m_events[size_t(bit)]->Enable((enabled >> bit) & 1);
  }
}

void CDlgPopTbl::UpdateButtons() {
  const bool selected = m_list->GetSelectedItemCount() > 0;
  m_update->Enable(selected);
  m_delete->Enable(selected);
}

CDlgPopTbl::Form CDlgPopTbl::ReadForm() const {
  Form form;
  form.area = m_area->GetSelection();
  form.node = m_node->GetValue();
  form.point = m_point->GetValue();
  form.type = m_type->GetSelection();
  form.plan = m_plan->GetValue();
  for (int bit = 0; bit < kEventBits; ++bit) {
    // Disabled boxes count here as well. The unsigned 1u lets the shift reach bit 31.
    if (m_events[size_t(bit)]->GetValue()) form.mask |= 1u << bit;
  }
  return form;
}

void CDlgPopTbl::ShowForm(const Form& form) {
  m_area->SetSelection(form.area);
  m_node->ChangeValue(form.node);
  m_point->ChangeValue(form.point);
  // Has to compare before SetSelection below, which would make the two equal and leave the former
  // type's boxes in place.
  if (m_type->GetSelection() != form.type) ShowEventBoxes(form.type);
  m_type->SetSelection(form.type);
  ShowPlanName(form.plan);
  for (int bit = 0; bit < kEventBits; ++bit) m_events[size_t(bit)]->SetValue((form.mask >> bit) & 1);
}

// Fills the form from entry `index` and makes it current. With an empty table the index is not
// used: the form gets defaults but keeps the chosen area, and m_nCurrent returns to 0.
void CDlgPopTbl::ShowEntry(int index) {
  Form form;
  if (m_table.Count() == 0) {
    form.area = m_area->GetSelection();
    form.node = "1";
    form.point = "1";
    form.plan = "Default.pic";
    m_nCurrent = 0;
  } else {
    const PopGraEntry entry = m_table.GetEntry(index);
    // An area or type that the choices do not offer is shown as 0; the table keeps its own value
    // until the entry is updated.
    form.area = entry.area < kAreaCount ? entry.area : 0;
    form.node = wxString::Format("%d", int{entry.node});
    form.point = wxString::Format("%d", int(entry.point));
    form.type = entry.eventType < kTypes ? entry.eventType : 0;
    form.plan = entry.plan;
    form.mask = entry.mask;
    m_nCurrent = index;
  }
  ShowForm(form);
}

// Checks node, point and plan name in that order, reports the first that fails and returns
// nothing, so callers change the table only with a complete entry. The node limit of 254 also
// keeps it within its 8 bits.
std::optional<PopGraEntry> CDlgPopTbl::FormEntry() const {
  const Form form = ReadForm();
  long node = 0, point = 0;
  if (!ReadNumber(form.node, 1, 254, node)) {
    AfxMessageBox("Please enter an integer between 1 and 254.", MB_OK | MB_ICONWARNING);
    return std::nullopt;
  }
  if (!ReadNumber(form.point, 0, kMostPoint, point)) {
    AfxMessageBox(wxString::Format("Please enter an integer between 0 and %ld.", kMostPoint), MB_OK | MB_ICONWARNING);
    return std::nullopt;
  }
  // The name is stored as typed, blanks and all.
  const wxString& plan = form.plan;
  // The lower limit counts wxString characters, the upper one UTF-16 units, of which a character
  // above U+FFFF takes two.
  if (plan.length() < kLeastPlanChars || Utf16Length(plan) > kPlanChars) {
    AfxMessageBox(wxString::Format("The plan file name has %zu to %zu characters.", kLeastPlanChars, kPlanChars),
                  MB_OK | MB_ICONWARNING);
    return std::nullopt;
  }
  PopGraEntry entry;
  entry.area = static_cast<uint8_t>(form.area);
  entry.node = static_cast<uint8_t>(node);
  entry.eventType = static_cast<uint16_t>(form.type);
  entry.point = static_cast<int32_t>(point);
  // Cuts the ticks down to what the type stores. For an intercom with bits 9 and 10 ticked, 0x600
  // & 0xFFFFFC00 leaves 0x400, so the alarm box can be ticked but is not kept.
  entry.mask = form.mask & KeptBits(form.type);
  entry.plan = plan;
  return entry;
}

// Appends at index Count(), in the table first and then in the list, so a full table leaves the
// list unchanged.
bool CDlgPopTbl::AddEntry() {
  const std::optional<PopGraEntry> entry = FormEntry();
  if (!entry) return false;
  const int index = m_table.Count();
  if (!m_table.AddEntry(index, *entry)) {
    AfxMessageBox(wxString::Format("The table holds %d rules; delete one first.", kPopGraEntries),
                  MB_OK | MB_ICONWARNING);
    return false;
  }
  ShowRow(m_list->InsertItem(index, wxString()), *entry);
  // Reads the new entry back from the table, which clears ticks the mask did not keep, and makes
  // it current without selecting its row.
  ShowEntry(index);
  return true;
}

bool CDlgPopTbl::UpdateEntry() {
  // With no entries m_nCurrent is 0 but refers to nothing, so this test must come first.
  if (m_table.Count() == 0) return false;
  const std::optional<PopGraEntry> entry = FormEntry();
  if (!entry) return false;
  m_table.UpdateEntry(m_nCurrent, *entry);
  ShowRow(m_nCurrent, *entry);
  ShowEntry(m_nCurrent);
  return true;
}

// The list row goes only after the table has accepted the deletion, which keeps the two in step.
bool CDlgPopTbl::DeleteEntry() {
  if (!m_table.DeleteEntry(m_nCurrent)) return false;
  m_list->DeleteItem(m_nCurrent);
  // Moves on to the last remaining entry: after deleting one of five, index 3. When none is left
  // this passes -1, which ShowEntry ignores for an empty table.
  ShowEntry(m_table.Count() - 1);
  UpdateButtons();
  return true;
}

void CDlgPopTbl::ShowPlanName(const wxString& name) {
  // The edit cannot hold more than its limit (a longer text put in is dropped whole),
  // so the limit is lifted while a longer name is shown.
  m_plan->SetMaxLength(name.length() > kPlanChars ? 0 : kPlanChars);
  // Sends no text event, so the handler that restores the limit runs for the user's typing and not
  // for this.
  m_plan->ChangeValue(name);
}

// Drops the folder: /plans/lobby.pic becomes lobby.pic. The name goes through ShowPlanName because
// a file's name may exceed the edit's limit.
void CDlgPopTbl::TakePlanFile(const wxString& path) { ShowPlanName(wxFileName(path).GetFullName()); }

// Saves the table without asking and even if nothing changed. Values still in the form that were
// not added or updated are not part of it.
void CDlgPopTbl::Exit() {
  m_table.Save();  // a table that cannot be written has been reported; its rules stay in use
  EndModal(IDC_EXIT);
}

}  // namespace vigil
