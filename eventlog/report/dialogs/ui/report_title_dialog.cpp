/*
 * Shows the stored report header settings in controls and writes them back when OK is pressed. The
 * constructor loads the settings once and fills the controls, TakeControlValues builds a new
 * settings value from them, and OnOK saves that value and closes the dialog only if the save
 * succeeded. The radio boxes are stored as zero-based selections, so the order of their items is
 * part of the stored format.
 */
#include "eventlog/report/dialogs/ui/report_title_dialog.h"

#include "eventlog/report/dialogs/ui/report_dialog_labels.h"
#include "resources/string_table.h"
#include "eventlog/report/dialogs/ui/ok_cancel_buttons.h"
#include "platform/message_box.h"
#include "platform/profile.h"

#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace vigil {

namespace {

constexpr int IDD = 1717;
constexpr int IDC_CHECK_LINE1 = 1931;
constexpr int IDC_CHECK_LINE2 = 1932;
constexpr int IDC_TITLE_LINE1 = 1933;
constexpr int IDC_TITLE_LINE2 = 1934;
constexpr int IDC_CHECK_TIME = 1935;
constexpr int IDC_DATE_FORM = 1692;
constexpr int IDC_TIME_FORM = 1798;
constexpr int IDC_CALENDAR = 1690;

// With the two time forms, a stored 5 becomes selection 0, and a later OK saves that 0 over the 5.
wxRadioBox* Choices(wxWindow* parent, int id, const wxArrayString& items, int columns, int selected) {
  auto* box = new wxRadioBox(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, items, columns,
                             wxRA_SPECIFY_COLS);
  // A stored form outside the list shows the first.
  box->SetSelection(selected >= 0 && unsigned(selected) < items.size() ? selected : 0);
  return box;
}

wxArrayString Items(std::initializer_list<wxString> texts) {
  wxArrayString items;
  for (const wxString& text : texts) items.Add(text);
  return items;
}

}  // namespace

// The controls are children of the dialog and are destroyed with it, so the members are not
// deleted here. The profile is held by reference and must outlive the dialog, because OnOK writes
// to it.
CDlgTitle::CDlgTitle(wxWindow* parent, Profile& profile)
    : wxDialog(parent, IDD, LoadResString(IDS_REPORTTITLE_CAPTION)), m_profile(profile) {
  const ReportTitleSettings s = LoadReportTitleSettings(profile);
  m_checkLine1 = new wxCheckBox(this, IDC_CHECK_LINE1, wxString());
  m_checkLine1->SetValue(s.CheckLine1 != 0);
  m_titleLine1 = new wxTextCtrl(this, IDC_TITLE_LINE1, s.TitleLine1, wxDefaultPosition, wxSize(360, -1));
  m_checkLine2 = new wxCheckBox(this, IDC_CHECK_LINE2, wxString());
  m_checkLine2->SetValue(s.CheckLine2 != 0);
  m_titleLine2 = new wxTextCtrl(this, IDC_TITLE_LINE2, s.TitleLine2, wxDefaultPosition, wxSize(360, -1));
  m_checkTime = new wxCheckBox(this, IDC_CHECK_TIME, LoadResString(IDS_REPORTTITLE_TIME));
  m_checkTime->SetValue(s.CheckTime != 0);
  // The item position is the stored value: 0 is YY-MM-DD, 3 is YYYY-MM-DD. Reordering the items
  // would change the meaning of settings already saved.
  m_dateForm = Choices(this, IDC_DATE_FORM,
                       Items({"YY-MM-DD", "MM-DD-YY", "DD-MM-YY", "YYYY-MM-DD", "MM-DD-YYYY", "DD-MM-YYYY"}), 3,
                       s.YYMMDD);
  m_timeForm = Choices(this, IDC_TIME_FORM, Items({"HH:MM", "HH:MM:SS"}), 2, s.HHMM);
  m_calendar = Choices(this, IDC_CALENDAR, Items({LoadResString(IDS_REPORTTITLE_GREGORIAN), LoadResString(IDS_REPORTTITLE_ROC)}), 2, s.GREGORIAN);

  auto* lines = new wxFlexGridSizer(2, 6, 6);
  lines->Add(m_checkLine1, 0, wxALIGN_CENTER_VERTICAL);
  lines->Add(m_titleLine1, 1, wxEXPAND);
  lines->Add(m_checkLine2, 0, wxALIGN_CENTER_VERTICAL);
  lines->Add(m_titleLine2, 1, wxEXPAND);
  lines->AddGrowableCol(1);

  auto* forms = new wxBoxSizer(wxHORIZONTAL);
  forms->Add(m_timeForm, 0, wxRIGHT, 8);
  forms->Add(m_calendar, 0);

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(lines, 0, wxEXPAND | wxALL, 8);
  top->Add(m_checkTime, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
  top->Add(m_dateForm, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  top->Add(forms, 0, wxLEFT | wxRIGHT, 8);
  top->Add(NewOkCancelButtons(this), 0, wxALIGN_RIGHT | wxALL, 8);
  // Measures the controls to size the window, so it must follow the filling of the sizers.
  SetSizerAndFit(top);
  SetEscapeId(wxID_CANCEL);
  // OnOK does not skip the event, so wxDialog's own OK handling, which would close the dialog
  // whatever the save result, does not run.
  Bind(wxEVT_BUTTON, &CDlgTitle::OnOK, this, wxID_OK);
}

// Does not start from the loaded settings: a field added to ReportTitleSettings must also be
// copied here, or OK would lose its stored value.
ReportTitleSettings CDlgTitle::TakeControlValues() const {
  ReportTitleSettings s;
  s.CheckLine1 = m_checkLine1->GetValue() ? 1 : 0;
  s.TitleLine1 = m_titleLine1->GetValue();
  s.CheckLine2 = m_checkLine2->GetValue() ? 1 : 0;
  s.TitleLine2 = m_titleLine2->GetValue();
  s.CheckTime = m_checkTime->GetValue() ? 1 : 0;
  s.YYMMDD = m_dateForm->GetSelection();
  s.HHMM = m_timeForm->GetSelection();
  s.GREGORIAN = m_calendar->GetSelection();
  return s;
}

void CDlgTitle::OnOK(wxCommandEvent&) {
  if (!SaveReportTitleSettings(m_profile, TakeControlValues())) {
    AfxMessageBox("The report header could not be written to the settings.", MB_ICONERROR);
    // Without EndModal the dialog stays open with the entered values, so the operator can try
    // again or cancel.
    return;
  }
  EndModal(wxID_OK);
}

}  // namespace vigil
