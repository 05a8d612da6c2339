/*
 * Shows one user's door set as a check list and turns each button press into a call on m_doorSet,
 * which does the storing. Row k of the list is entry k of m_doorSet, and all calls that pass a
 * selection or check marks rely on that. Clear all, Paste and Modify zone end in ShowUser, which
 * rebuilds the list from the stored set, so the window keeps no zones of its own. Check marks live
 * only in the list until Checks hands them over. The zone picker at the end is a modal helper of
 * Modify zone.
 */
#include "access/user/doorset/ui/user_door_group_set_dialog.h"

#include "access/user/doorset/ui/user_door_group_set_labels.h"
#include "access/user/editor/ui/place_within.h"
#include "resources/string_table.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

namespace vigil {

wxDEFINE_EVENT(EVT_USERDOORGROUP_CLOSED, wxCommandEvent);

namespace {
}  // namespace

CDlgUserDoorGroupSet::CDlgUserDoorGroupSet(wxWindow* owner, CClientRecordStore& store, ZOdbcConnection& conn,
                                           AreaNamesFn areaNames, int user)
    : wxDialog(owner, IDD, LoadResString(IDS_TITLE), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      m_owner(owner),
      m_doorSet(store, conn, std::move(areaNames), user) {
  // The five digits give the label its width when the sizer is fitted; ShowUser then writes the
  // real number, 42 as "00042".
  m_user = new wxStaticText(this, IDC_USER, "00000");
  m_doors = new wxCheckListBox(this, IDC_DOORS, wxDefaultPosition, wxSize(360, 320));
  m_modifyZone = new wxButton(this, IDC_MODIFY_ZONE, LoadResString(IDS_DOORSET_MODIFY_ZONE));
  auto* clearAll = new wxButton(this, IDC_CLEAR_ALL, LoadResString(IDS_DOORSET_CLEAR_ALL));
  auto* copy = new wxButton(this, IDC_COPY, LoadResString(IDS_DOORSET_COPY));
  auto* paste = new wxButton(this, IDC_PASTE, LoadResString(IDS_DOORSET_PASTE));
  auto* exitButton = new wxButton(this, IDC_EXIT, LoadResString(IDS_DOORSET_EXIT));

  auto* buttons = new wxBoxSizer(wxVERTICAL);
  buttons->Add(m_user, 0, wxBOTTOM, 8);
  for (wxButton* b : {m_modifyZone, clearAll, copy, paste}) buttons->Add(b, 0, wxEXPAND | wxBOTTOM, 4);
  buttons->AddStretchSpacer();
  buttons->Add(exitButton, 0, wxEXPAND);
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(m_doors, 1, wxEXPAND | wxALL, 8);
  top->Add(buttons, 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(top);

  // Enter does nothing (there is no default button); Esc is Exit.
  SetEscapeId(IDC_EXIT);
  SetAffirmativeId(wxID_NONE);
  Bind(wxEVT_BUTTON, &CDlgUserDoorGroupSet::OnClearAll, this, IDC_CLEAR_ALL);
  Bind(wxEVT_BUTTON, &CDlgUserDoorGroupSet::OnCopy, this, IDC_COPY);
  Bind(wxEVT_BUTTON, &CDlgUserDoorGroupSet::OnPaste, this, IDC_PASTE);
  Bind(wxEVT_BUTTON, &CDlgUserDoorGroupSet::OnModifyZone, this, IDC_MODIFY_ZONE);
  Bind(wxEVT_BUTTON, &CDlgUserDoorGroupSet::OnExit, this, IDC_EXIT);
  // The close box takes the same way out as the Exit button. The event is not skipped, so the
  // window stays until the owner has handled the closed event.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
    wxCommandEvent exitEvent(wxEVT_BUTTON, IDC_EXIT);
    OnExit(exitEvent);
  });
  Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdateButtons(); }, IDC_DOORS);

  ShowUser();
  PlaceBesideOwner();
}

// Check marks not yet stored for the previous user are lost here, so call ApplyChecks first to
// keep them. The copy buffer survives the change, which is how Copy at one user and Paste at the
// next work.
void CDlgUserDoorGroupSet::SetUser(int user) {
  m_doorSet.SetUser(user);
  ShowUser();
}

// Without a set for the user, Lines is empty and so is the list. Refilling also drops the
// selection, so UpdateButtons leaves Modify zone disabled until a row is chosen again.
void CDlgUserDoorGroupSet::ShowUser() {
  m_user->SetLabel(wxString::Format("%05d", m_doorSet.User()));
  m_doors->Clear();
  const std::vector<DoorSetLine> lines = m_doorSet.Lines();
  wxArrayString texts;
  for (const DoorSetLine& line : lines) texts.push_back(line.text);
  m_doors->Set(texts);
  // The marks can be set only once the rows exist, because Set fills in texts alone.
  for (size_t k = 0; k < lines.size(); ++k) m_doors->Check(unsigned(k), lines[k].checked);
  UpdateButtons();
}

std::vector<bool> CDlgUserDoorGroupSet::Checks() const {
  std::vector<bool> checks(m_doors->GetCount());
  for (unsigned k = 0; k < m_doors->GetCount(); ++k) checks[k] = m_doors->IsChecked(k);
  return checks;
}

int CDlgUserDoorGroupSet::ApplyChecks() { return m_doorSet.ApplyChecks(Checks()); }

void CDlgUserDoorGroupSet::UpdateButtons() { m_modifyZone->Enable(m_doors->GetSelection() != wxNOT_FOUND); }

void CDlgUserDoorGroupSet::OnClearAll(wxCommandEvent&) {
  m_doorSet.ClearAll();
  ShowUser();
}

// No redraw is needed, since the marks being stored are the ones already on screen.
void CDlgUserDoorGroupSet::OnCopy(wxCommandEvent&) { m_doorSet.Copy(Checks()); }

void CDlgUserDoorGroupSet::OnPaste(wxCommandEvent&) {
  m_doorSet.Paste();
  ShowUser();
}

void CDlgUserDoorGroupSet::OnModifyZone(wxCommandEvent&) {
  const int selected = m_doors->GetSelection();
  if (selected == wxNOT_FOUND) return;
  CDlgUserDoorGroupSetToolbar picker(this, m_doorSet.ZoneOfEntry(size_t(selected)));
  // The marks go along with the zone because ShowUser below redraws from the stored set and would
  // otherwise lose them.
  if (picker.ShowModal() == wxID_OK) m_doorSet.SetZone(size_t(selected), picker.Zone(), Checks());
  ShowUser();
}

void CDlgUserDoorGroupSet::OnExit(wxCommandEvent&) {
  if (!m_owner) {
    Destroy();
    return;
  }
  // The event is queued rather than handled at once, so this handler has returned before the owner
  // destroys the window. wxQueueEvent takes ownership of the event, so it must be on the heap and
  // not be deleted here.
  auto* closed = new wxCommandEvent(EVT_USERDOORGROUP_CLOSED);
  closed->SetInt(2);
  wxQueueEvent(m_owner, closed);
}

void CDlgUserDoorGroupSet::PlaceBesideOwner() {
  if (!m_owner) return;
  // The owner's monitor, or the main window's while the owner is hidden or minimised.
  const auto* ownerFrame = wxDynamicCast(m_owner, wxTopLevelWindow);
  // A minimised window still counts as shown, hence the second test. An owner that is no top-level
  // window is judged by IsShown alone.
  const bool ownerVisible = m_owner->IsShown() && !(ownerFrame && ownerFrame->IsIconized());
  const wxWindow* reference = ownerVisible || !wxTheApp->GetTopWindow() ? m_owner : wxTheApp->GetTopWindow();
  const wxRect owner = m_owner->GetScreenRect();
  // GetRight is the last column inside the owner, so +1 - 8 makes the windows overlap by 8 pixels:
  // an owner at x 100, 600 wide, has its right edge at 699 and gives x 692.
  Move(PlaceWithin({owner.GetRight() + 1 - 8, owner.GetTop() + 78}, GetSize(), WorkAreaOf(reference)));
}

// "Free" is row 0 and each zone follows at the row of its own number, so a row index is the zone
// itself and needs no conversion. Keep that order when changing the list.
CDlgUserDoorGroupSetToolbar::CDlgUserDoorGroupSetToolbar(wxWindow* parent, int zone)
    : wxDialog(parent, IDD, LoadResString(IDS_DOORSET_TIME_ZONE)) {
  m_zoneList = new wxChoice(this, IDC_ZONE);
  m_zoneList->Append("Free");
  for (int z = 1; z < kFirstInvalidZone; ++z) m_zoneList->Append(wxString::Format("%02d", z));
  m_zone = zone >= 0 && zone < kFirstInvalidZone ? zone : 0;
  m_zoneList->SetSelection(m_zone);
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_DOORSET_TIME_ZONE)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  row->Add(m_zoneList, 1);
  top->Add(row, 0, wxEXPAND | wxALL, 10);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(top);
  Bind(wxEVT_BUTTON, &CDlgUserDoorGroupSetToolbar::OnOK, this, wxID_OK);
}

void CDlgUserDoorGroupSetToolbar::OnOK(wxCommandEvent&) {
  // The zone is taken over only on OK; after Cancel, Zone() still gives the starting value.
  m_zone = m_zoneList->GetSelection();
  EndModal(wxID_OK);
}

}  // namespace vigil
