/*
 * Builds the download window and connects its controls to the sweeps over the ticked controllers.
 * The map holds the ticks of every area, while the 32 boxes show one page of one area, so the
 * boxes are copied into the map before the page or area changes, a sweep starts or the map is
 * saved. A sweep reports back through the progress methods at the end, which set the captions and
 * bars and leave the redrawing to the shared pace object. The automatic sequence calls the same
 * button handlers and reads a shared finished mark to decide whether to go on.
 */
#include "link/download/ui/download_dialog.h"

#include "link/download/ui/download_labels.h"
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wxcrt.h>

#include "datastore/client_record_store.h"
#include "link/area_node_table.h"
#include "link/json_client.h"
#include "link/link_wait.h"
#include "platform/beep.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/typed_number.h"
#include "platform/utf16_field.h"
#include "resources/string_table.h"
#include "resources/window_labels.h"
#include "widgets/bitmap_button.h"
#include "widgets/keep_drawn.h"
#include "widgets/progress_bar.h"
#include "widgets/progress_pace.h"

namespace vigil {

namespace {

// One row of the button column. CreateControls makes the buttons from these rows but binds their
// handlers separately, so a new row also needs a Bind call there.
struct ButtonSpec {
  int id;
  uint32_t caption;  // string id
  const char* icon;  // icon resource name
};

// The download buttons in the order they are shown, with their icons.
constexpr ButtonSpec kButtons[] = {
    {CDownload::IDC_AUTO_DOWNLOAD, IDS_DOWNLOAD_AUTO, "1070"},
    {CDownload::IDC_DOWNLOAD_TIME, IDS_DOWNLOAD_TIME, "1071"},
    {CDownload::IDC_DOWNLOAD_TIME_ZONES, IDS_DOWNLOAD_TIME_ZONES, "1071"},
    {CDownload::IDC_DOWNLOAD_DOOR_GROUPS, IDS_DOWNLOAD_DOOR_GROUPS, "1074"},
    {CDownload::IDC_DOWNLOAD_CARDS, IDS_DOWNLOAD_CARDS, "1072"},
    {CDownload::IDC_DOWNLOAD_HOLIDAYS, IDS_DOWNLOAD_HOLIDAYS, "1048"},
    {CDownload::IDC_DOWNLOAD_ALIASES, IDS_DOWNLOAD_ALIASES, "1057"},
    {wxID_CANCEL, IDS_LABEL_EXIT, "1050"},
};

// Page p covers nodes p * 32 + 1 onwards, so the last page, p = 7, starts at 225. Its caption ends
// at 254 because the two boxes after that stand for nodes that are never downloaded.
const char* const kPageCaptions[CDownload::kPages] = {
    "001 ~ 032", "033 ~ 064", "065 ~ 096", "097 ~ 128",
    "129 ~ 160", "161 ~ 192", "193 ~ 224", "225 ~ 254"};

// The highest address Enter accepts in the range edits, also quoted in the message to the
// operator.
constexpr uint32_t kMaxUserAddress = 31999;

// An edit's user address: text that is no number is 0; a number with a sign or beyond
// 32 bits is none (never wrapped round to a huge address or cut to its low bits).
std::optional<uint32_t> EditUserAddress(const wxTextCtrl* edit) {
  // For example "abc" gives 0, while "5000000000" gives no value because it exceeds 4294967295.
  const wxString text = edit->GetValue();
  if (!IsIntegerText(text)) return 0;
  const auto value = ReadTypedInteger(text, 0, UINT32_MAX);
  if (!value) return std::nullopt;
  return uint32_t(*value);
}

}  // namespace

CDownload::CDownload(wxWindow* parent, CJsonClient& link, CClientRecordStore& store,
                     AreaNodeTable& table, Profile& profile, ControllerCommandSender::Pause pause)
    : wxDialog(parent, IDD, LoadResString(IDS_DOWNLOAD_CAPTION)),
      m_store(store),
      m_table(table),
      m_profile(profile) {
  // The dialog passes itself as the progress display, but its labels and bars are null until
  // CreateControls has run, so no download may start before then.
  m_downloads = std::make_unique<ControllerDownloads>(
      DownloadContext{link, store, table, *this, std::move(pause), {}});
  // The table as the server has it now; a failed reload keeps the one loaded before.
  link.ConnectAndLoadNetwork(true);
  // The controls must exist before the next call fills them, and the table must be loaded by then
  // because the area list takes its names from it.
  CreateControls();
  LoadSelectionAndRange();
}

CDownload::~CDownload() = default;

// Builds the window from nested sizers and then binds the handlers. The controls are children of
// the dialog, which deletes them, so the member pointers do not own them.
void CDownload::CreateControls() {
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  auto* left = new wxBoxSizer(wxVERTICAL);

  auto* areaRow = new wxBoxSizer(wxHORIZONTAL);
  m_areaCombo = new wxChoice(this, IDC_AREA);
  areaRow->Add(m_areaCombo, 1, wxRIGHT, 8);
  areaRow->Add(new wxButton(this, IDC_ALL_ONLINE, LoadResString(IDS_DOWNLOAD_ALL_ONLINE)), 0, wxRIGHT, 4);
  areaRow->Add(new wxButton(this, IDC_DESELECT_ALL, LoadResString(IDS_DOWNLOAD_DESELECT_ALL)));
  left->Add(areaRow, 0, wxEXPAND | wxALL, 8);

  auto* checks = new wxGridSizer(4, 8, 4, 8);
  for (int i = 0; i < kNodesPerPage; ++i) {
    // These first captions, 001 to 032, are rewritten by ShowNodePage whenever a page is shown.
    m_nodeChecks[i] = new wxCheckBox(this, IDC_FIRST_NODE_CHECK + i, wxString::Format("%03d", i + 1));
    checks->Add(m_nodeChecks[i]);
  }
  left->Add(checks, 0, wxLEFT | wxRIGHT, 8);

  auto* pages = new wxGridSizer(2, 4, 4, 4);
  for (int p = 0; p < kPages; ++p) pages->Add(new wxButton(this, IDC_FIRST_PAGE_BUTTON + p, kPageCaptions[p]), 0, wxEXPAND);
  left->Add(pages, 0, wxEXPAND | wxALL, 8);

  auto* range = new wxBoxSizer(wxHORIZONTAL);
  range->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_DOWNLOAD_CARD_RANGE)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  m_firstEdit = new wxTextCtrl(this, IDC_FIRST_USER, wxString(), wxDefaultPosition, wxSize(80, -1));
  m_lastEdit = new wxTextCtrl(this, IDC_LAST_USER, wxString(), wxDefaultPosition, wxSize(80, -1));
  range->Add(m_firstEdit);
  range->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_DOWNLOAD_TO)), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 6);
  range->Add(m_lastEdit);
  m_verifyCheck = new wxCheckBox(this, IDC_DATA_VERIFY, LoadResString(IDS_DOWNLOAD_VERIFY));
  range->Add(m_verifyCheck, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 16);
  left->Add(range, 0, wxLEFT | wxRIGHT, 8);

  // The fixed width and the no-autoresize style keep the label's size steady while a sweep keeps
  // changing its text.
  m_phase = new wxStaticText(this, IDC_PHASE, LoadResString(IDS_DOWNLOAD_PHASE), wxDefaultPosition,
                             wxSize(420, -1), wxST_NO_AUTORESIZE);
  m_target = new wxStaticText(this, IDC_TARGET, "0%", wxDefaultPosition, wxSize(420, -1), wxST_NO_AUTORESIZE);
  m_stepBar = new widgets::ProgressBar(this, IDC_STEP_PROGRESS, 100);
  m_nodeBar = new widgets::ProgressBar(this, IDC_NODE_PROGRESS, 256);
  left->Add(m_phase, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
  left->Add(m_stepBar, 0, wxEXPAND | wxALL, 8);
  left->Add(m_target, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  left->Add(m_nodeBar, 0, wxEXPAND | wxALL, 8);
  top->Add(left, 1, wxEXPAND);

  auto* buttons = new wxBoxSizer(wxVERTICAL);
  for (const ButtonSpec& spec : kButtons) {
    auto* button = new widgets::COXBitmapButton(this, spec.id, LoadResString(spec.caption));
    button->SetIconImage(spec.icon);
    button->SizeToContent();
    button->SetMinSize(wxSize(150, button->GetSize().y));
    buttons->Add(button, 0, wxEXPAND | wxBOTTOM, 4);
  }
  top->Add(buttons, 0, wxALL, 8);
  SetSizerAndFit(top);
  CentreOnScreen();

  Bind(wxEVT_BUTTON, &CDownload::OnDownload, this, IDC_DOWNLOAD_TIME);
  Bind(wxEVT_BUTTON, &CDownload::OnDownload, this, IDC_DOWNLOAD_TIME_ZONES);
  Bind(wxEVT_BUTTON, &CDownload::OnDownload, this, IDC_DOWNLOAD_DOOR_GROUPS);
  Bind(wxEVT_BUTTON, &CDownload::OnDownload, this, IDC_DOWNLOAD_HOLIDAYS);
  Bind(wxEVT_BUTTON, &CDownload::OnDownload, this, IDC_DOWNLOAD_ALIASES);
  Bind(wxEVT_BUTTON, &CDownload::OnDownloadCards, this, IDC_DOWNLOAD_CARDS);
  Bind(wxEVT_BUTTON, &CDownload::OnAutoDownload, this, IDC_AUTO_DOWNLOAD);
  // One handler serves all eight page buttons and gets the page from the id, so the ids must stay
  // consecutive: 2086 - 2084 = 2 shows nodes 65 to 96.
  Bind(wxEVT_BUTTON, &CDownload::OnNodePage, this, IDC_FIRST_PAGE_BUTTON, IDC_FIRST_PAGE_BUTTON + kPages - 1);
  Bind(wxEVT_BUTTON, &CDownload::OnSelectAllOnline, this, IDC_ALL_ONLINE);
  Bind(wxEVT_BUTTON, &CDownload::OnDeselectAll, this, IDC_DESELECT_ALL);
  Bind(wxEVT_BUTTON, &CDownload::OnCancel, this, wxID_CANCEL);
  Bind(wxEVT_CHOICE, &CDownload::OnAreaSelected, this, IDC_AREA);
  Bind(wxEVT_CLOSE_WINDOW, &CDownload::OnClose, this);
  Bind(wxEVT_CHAR_HOOK, &CDownload::OnCharHook, this);
  widgets::ClickOnEscape(*this, wxID_CANCEL);
  Bind(wxEVT_SET_FOCUS, &CDownload::OnSetFocus, this);
}

// The name is appended without a separator, so the stored path has to end with one. With no path
// stored the name is relative to the working directory.
wxString CDownload::MapPath() const {
  return m_profile.GetProfileString("Files", "Path", wxString()) + "Download.Map";
}

// Fills the map, the range and the verify option first and then the controls that show them. A
// failed map load is reported and the window still opens.
void CDownload::LoadSelectionAndRange() {
  wxString error;
  if (!m_map.Load(MapPath(), error)) AfxMessageBox(error, MB_OK | MB_ICONERROR);
  m_dataVerify = m_profile.GetProfileInt("Settings", "DataVerify", 0) != 0;
  // SaveSelection writes the same key, spelled the same way; changing the spelling in one place
  // would lose the stored first user.
  m_downloads->m_firstUser = static_cast<uint32_t>(m_profile.GetProfileInt("Settings", "DownloadUserSrart", 1));
  m_downloads->m_lastUser = static_cast<uint32_t>(m_profile.GetProfileInt("Settings", "DownloadUserEnd", 1));
  for (int a = 0; a < kAreaCount; ++a) {
    m_areaCombo->Append(wxString::Format("%02d:%s", a, LoadU16Field(m_table.area[a].AreaName)));
  }
  // Setting the selection from code sends no choice event, so the area and the page are set by
  // hand here.
  m_areaCombo->SetSelection(0);
  m_area = 0;
  ShowNodePage(0);
  m_verifyCheck->SetValue(m_dataVerify);
  m_firstEdit->SetValue(wxString::Format("%u", m_downloads->m_firstUser));
  m_lastEdit->SetValue(wxString::Format("%u", m_downloads->m_lastUser));
}

// Reads the boxes as belonging to m_area and m_page, so it must run before either of them changes.
void CDownload::CollectPageChecks() {
  // On the last page this reaches bytes 255 and 256 of the area record, still below byte 259,
  // which holds the area's flag.
  for (int i = 0; i < kNodesPerPage; ++i) m_map.Select(m_area, m_page * kNodesPerPage + i + 1, m_nodeChecks[i]->GetValue());
  m_map.Recompute(m_table);
}

// Overwrites the boxes from the map. Ticks not yet collected are lost, so callers that want to
// keep them call CollectPageChecks first.
void CDownload::ShowNodePage(int page) {
  m_page = page;
  for (int i = 0; i < kNodesPerPage; ++i) {
    const int node = page * kNodesPerPage + i + 1;
    m_nodeChecks[i]->SetLabel(wxString::Format("%03d", node));
    m_nodeChecks[i]->SetValue(m_map.Selected(m_area, node));
  }
}

// Writes the map as it stands, without reading the node boxes. If the map cannot be saved, the
// operator is told and the settings are still written.
void CDownload::SaveSelection() {
  wxString error;
  if (!m_map.Save(MapPath(), error)) AfxMessageBox(error, MB_OK | MB_ICONERROR);
  m_dataVerify = m_verifyCheck->GetValue();
  m_profile.WriteProfileInt("Settings", "DataVerify", m_dataVerify ? 1 : 0);
  m_profile.WriteProfileInt("Settings", "DownloadUserSrart", static_cast<int>(m_downloads->m_firstUser));
  m_profile.WriteProfileInt("Settings", "DownloadUserEnd", static_cast<int>(m_downloads->m_lastUser));
}

// The common path of all download buttons: collects the ticks of the shown page, runs the sweep,
// then draws the final progress and sounds a beep.
void CDownload::RunSweep(DownloadKind kind) {
  CollectPageChecks();
  // The window takes no input and stays drawn while the controllers are written.
  widgets::BusyScope busy;
  m_downloads->Sweep(kind, m_map);
  // The progress as the sweep left it.
  m_pace.Flush();
  // Set only here, after a sweep has run. OnAutoDownload clears it before each step and stops when
  // it finds it still 0.
  m_stepFinished = 1;
  MessageBeep();
}

void CDownload::OnDownload(wxCommandEvent& event) {
  switch (event.GetId()) {
    case IDC_DOWNLOAD_TIME: RunSweep(DownloadKind::Time); break;
    case IDC_DOWNLOAD_TIME_ZONES: RunSweep(DownloadKind::TimeZones); break;
    case IDC_DOWNLOAD_DOOR_GROUPS: RunSweep(DownloadKind::DoorGroups); break;
    case IDC_DOWNLOAD_HOLIDAYS: RunSweep(DownloadKind::Holidays); break;
    case IDC_DOWNLOAD_ALIASES: RunSweep(DownloadKind::AliasAndStartDate); break;
    default: break;
  }
}

// Checks the range before the sweep. Each rejection returns without reaching RunSweep, which also
// ends an automatic sequence at this step.
void CDownload::OnDownloadCards(wxCommandEvent&) {
  const std::optional<uint32_t> first = EditUserAddress(m_firstEdit), last = EditUserAddress(m_lastEdit);
  if (!first || !last) {
    // The focus goes to the edit at fault, the first one when both are unusable.
    AfxMessageBox(LoadResString(IDS_DOWNLOAD_RANGE_ERROR), MB_OK | MB_ICONERROR);
    (first ? m_lastEdit : m_firstEdit)->SetFocus();
    return;
  }
  m_downloads->m_firstUser = *first;
  m_downloads->m_lastUser = *last;
  // Equal ends pass, so 5 to 5 is a valid range, while 6 to 5 is refused.
  if (m_downloads->m_firstUser > m_downloads->m_lastUser) {
    AfxMessageBox(LoadResString(IDS_DOWNLOAD_RANGE_ERROR), MB_OK | MB_ICONERROR);
    m_lastEdit->SetFocus();
    return;
  }
  RunSweep(DownloadKind::Cards);
}

// Runs five downloads in a fixed order through their button handlers, with the cards last and the
// aliases left out. If a step does not finish, the window stays open.
void CDownload::OnAutoDownload(wxCommandEvent&) {
  const int steps[] = {IDC_DOWNLOAD_TIME, IDC_DOWNLOAD_HOLIDAYS, IDC_DOWNLOAD_TIME_ZONES,
                       IDC_DOWNLOAD_DOOR_GROUPS, IDC_DOWNLOAD_CARDS};
  {
    // Covers the gaps between the steps as well, which the scope inside RunSweep does not. It ends
    // before the window is closed.
    widgets::BusyScope busy;
    for (int id : steps) {
      // Cleared for every step, or the mark of the step before would hide one that never started.
      m_stepFinished = 0;
      wxCommandEvent step(wxEVT_BUTTON, id);
      if (id == IDC_DOWNLOAD_CARDS) OnDownloadCards(step);
      else OnDownload(step);
      if (!m_stepFinished) return;
    }
    // The closing tone is heard before the window goes.
    Beep(2500, 500);
    LinkPause(500);
  }
  // This way out keeps the map and the settings as they were.
  if (IsModal()) EndModal(wxID_OK);
  else Hide();
}

void CDownload::OnNodePage(wxCommandEvent& event) {
  m_dataVerify = m_verifyCheck->GetValue();
  // Stores the old page while m_page still names it; ShowNodePage then changes m_page.
  CollectPageChecks();
  ShowNodePage(event.GetId() - IDC_FIRST_PAGE_BUTTON);
}

void CDownload::OnSelectAllOnline(wxCommandEvent&) {
  // Replaces the selection of every area, not just the shown one, so the ticks on the page are not
  // collected first and only need redrawing.
  m_map.SelectAllPolled(m_table);
  ShowNodePage(m_page);
}

void CDownload::OnDeselectAll(wxCommandEvent&) {
  m_map.DeselectAll();
  ShowNodePage(m_page);
}

void CDownload::OnAreaSelected(wxCommandEvent&) {
  // The boxes still belong to the previous area here, because m_area changes only below.
  CollectPageChecks();
  const int chosen = m_areaCombo->GetSelection();
  // The list gives -1 when nothing is chosen. Choosing the same area again needs no redraw, and a
  // new area opens on the page number already shown.
  if (chosen >= 0 && chosen != m_area) {
    m_area = chosen;
    ShowNodePage(m_page);
  }
}

// The exit path that saves: the shown ticks go into the map first, since SaveSelection writes only
// what the map holds. Without a modal loop the window is hidden, not destroyed.
void CDownload::OnCancel(wxCommandEvent&) {
  CollectPageChecks();
  SaveSelection();
  if (IsModal()) EndModal(wxID_CANCEL);
  else Hide();
}

// Leaves the value untouched when it returns false.
bool CDownload::TakeUserAddress(wxTextCtrl* edit, uint32_t& value) {
  // Only digits: a sign would wrap round to a huge address.
  const wxString text = edit->GetValue();
  const auto number = ReadTypedInteger(text, 0, kMaxUserAddress);
  wxString error;
  // The second, wider read only picks the message: "40000" is a number but above 31999, so it gets
  // the range text, while "-5" fails both reads and gets the other one.
  if (!number && !ReadTypedInteger(text, 0, INT64_MAX))
    error = "Please enter a positive integer.";
  else if (!number)
    error = wxString::Format("Please enter an integer between 0 and %u.", kMaxUserAddress);
  if (!error.empty()) {
    AfxMessageBox(error, MB_OK | MB_ICONWARNING);
    edit->SetFocus();
    edit->SelectAll();
    return false;
  }
  value = static_cast<uint32_t>(*number);
  return true;
}

// Enter takes the range and the verify option from the controls and closes the window
// with OK; unlike the exit button it leaves "Download.Map" and the settings as they were.
void CDownload::OnOK() {
  uint32_t first = 0, last = 0;
  // The checks run in order and stop at the first bad edit, so the operator sees one message at a
  // time. Both go into locals, so a bad second edit leaves the stored range unchanged.
  if (!TakeUserAddress(m_firstEdit, first) || !TakeUserAddress(m_lastEdit, last)) return;
  m_downloads->m_firstUser = first;
  m_downloads->m_lastUser = last;
  m_dataVerify = m_verifyCheck->GetValue();
  if (IsModal()) EndModal(wxID_OK);
  else Hide();
}

// Sees keys before the focused control does. Enter is consumed when no button has the focus;
// skipping the event lets every other key take its normal course.
void CDownload::OnCharHook(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  // A focused button takes Enter as its own click.
  const wxWindow* focus = wxWindow::FindFocus();
  const bool onButton =
      dynamic_cast<const wxAnyButton*>(focus) || dynamic_cast<const widgets::COXBitmapButton*>(focus);
  if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !onButton)
    OnOK();
  else
    event.Skip();
}

// Coming back to the window repaints all of it, so that nothing left over from the
// windows that covered it stays on the progress display.
void CDownload::OnSetFocus(wxFocusEvent& event) {
  event.Skip();
  Refresh(true);
}

// Closing the window by its frame counts as the exit button, so the selection and the settings are
// saved. The event is not skipped, which keeps the default close handling out.
void CDownload::OnClose(wxCloseEvent&) {
  wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
  OnCancel(cancel);
}

void CDownload::SetPhase(const wxString& text) {
  m_phase->SetLabel(text);
  m_pace.Changed(*m_phase);
}

void CDownload::SetTarget(const wxString& text) {
  m_target->SetLabel(text);
  m_pace.Changed(*m_target);
}

// The bar itself counts from 0, so the low end is remembered and subtracted later: a range of 5 to
// 25 gives a bar of 20 on which position 15 shows as 10. An empty range becomes 1.
void CDownload::SetStepRange(int low, int high) {
  m_stepLow = low;
  m_stepBar->SetRange(std::max(high - low, 1));
  m_pace.Changed(*m_stepBar);
}

void CDownload::SetStepPos(int pos) {
  // Positions outside the range stop at the ends of the bar.
  m_stepBar->SetValue(std::clamp(pos - m_stepLow, 0, m_stepBar->GetRange()));
  m_pace.Changed(*m_stepBar);
}

void CDownload::StepIt() {
  m_stepBar->StepIt();
  m_pace.Changed(*m_stepBar);
}

void CDownload::SetNodePos(int pos) {
  m_nodeBar->SetValue(std::clamp(pos, 0, m_nodeBar->GetRange()));
  m_pace.Changed(*m_nodeBar);
}

void CDownload::StepNode() {
  m_nodeBar->StepIt();
  m_pace.Changed(*m_nodeBar);
}

// This and the calls below only forward to m_downloads; the user range is not an argument because
// it is held there.
int CDownload::DownloadCards(int area, uint8_t node, uint8_t family, uint32_t capacity) {
  return m_downloads->DownloadCards(area, node, family, capacity);
}

int CDownload::DownloadTime(int area, uint8_t node) { return m_downloads->DownloadTime(area, node); }

int CDownload::DownloadTimeZones(int area, uint8_t node) { return m_downloads->DownloadTimeZones(area, node); }

int CDownload::DownloadDoorGroups(int area, uint8_t node) { return m_downloads->DownloadDoorGroups(area, node); }

int CDownload::DownloadHolidays(int area, uint8_t node) { return m_downloads->DownloadHolidays(area, node); }

int CDownload::DownloadAliasAndStartDate(int area, uint8_t node, uint32_t capacity) {
  return m_downloads->DownloadAliasAndStartDate(area, node, capacity);
}

}  // namespace vigil
