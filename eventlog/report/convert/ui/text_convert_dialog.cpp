/*
 * Lets the user pick a start and an end date and hands them back as ReportDate values. The
 * constructor fills both pickers from the profile, SetRange can replace their dates, and OnOK
 * accepts only a range in order. Start and End read the pickers when called, so they need the
 * dialog to still exist.
 */
#include "eventlog/report/convert/ui/text_convert_dialog.h"

#include "eventlog/report/convert/ui/text_convert_labels.h"
#include "resources/string_table.h"
#include "resources/window_labels.h"
#include "platform/profile.h"
#include "widgets/icon_button.h"

#include <wx/datectrl.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace vigil {

namespace {

constexpr int IDD = 1030;
constexpr int IDC_PROGRESS = 1380;
constexpr int IDC_START = 1534;
constexpr int IDC_END = 1533;
constexpr int kStartIcon = 1032;
constexpr int kLeaveIcon = 1050;

// The date, or an invalid one when the parts make no date.
wxDateTime DateOf(int year, int month, int day) {
  // The month is tested first because the chain stops at the first true test, and GetNumberOfDays
  // needs a real month. For 30 February 2023 the limit is 28, so the result is an invalid date.
  if (month < 1 || month > 12 || day < 1 || year < 1 ||
      day > wxDateTime::GetNumberOfDays(wxDateTime::Month(month - 1), year))
    return wxDateTime();
  return wxDateTime(wxDateTime::wxDateTime_t(day), wxDateTime::Month(month - 1), year);
}

ReportDate PickedDate(const wxDatePickerCtrl* picker) {
  const wxDateTime value = picker->GetValue();
  // wxDateTime counts months from 0, ReportDate from 1.
  return {value.GetYear(), int(value.GetMonth()) + 1, value.GetDay()};
}

wxDatePickerCtrl* DatePicker(wxWindow* parent, int id, const wxDateTime& date) {
  return new wxDatePickerCtrl(parent, id, date.IsValid() ? date : wxDateTime::Today());
}

}  // namespace

CTextConvert::CTextConvert(wxWindow* parent, const Profile& profile)
    : wxDialog(parent, IDD, wxString()) {
  m_start = DatePicker(this, IDC_START,
                       DateOf(profile.GetProfileInt("Settings", "YearStr", 2000),
                              profile.GetProfileInt("Settings", "MonthStr", 1),
                              profile.GetProfileInt("Settings", "DayStr", 1)));
  // With no stored period the pickers open on 1 and 31 January 2000.
  m_end = DatePicker(this, IDC_END,
                     DateOf(profile.GetProfileInt("Settings", "YearEnd", 2000),
                            profile.GetProfileInt("Settings", "MonthEnd", 1),
                            profile.GetProfileInt("Settings", "DayEnd", 31)));
  m_progress = new wxGauge(this, IDC_PROGRESS, 100);
  m_progress->SetValue(0);

  auto* dates = new wxFlexGridSizer(2, 8, 8);
  dates->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_TEXTCONVERT_START_DATE)), 0, wxALIGN_CENTER_VERTICAL);
  dates->Add(m_start, 1, wxEXPAND);
  dates->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_TEXTCONVERT_END_DATE)), 0, wxALIGN_CENTER_VERTICAL);
  dates->Add(m_end, 1, wxEXPAND);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  // The standard ids stay under other captions, so wxDialog's own handling of Cancel still closes
  // the dialog.
  const std::pair<int, uint32_t> captions[] = {{wxID_OK, IDS_LABEL_START}, {wxID_CANCEL, IDS_LABEL_EXIT}};
  for (const auto& [id, caption] : captions) {
    buttons->Add(widgets::NewIconButton(this, id, LoadResString(caption), id == wxID_OK ? kStartIcon : kLeaveIcon), 1,
                 wxEXPAND | wxRIGHT, 8);
  }

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(dates, 0, wxEXPAND | wxALL, 12);
  top->Add(m_progress, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
  top->Add(buttons, 0, wxEXPAND | wxALL, 12);
  SetSizerAndFit(top);
  SetEscapeId(wxID_CANCEL);
  // This handler takes the place of the dialog's default one, which would close it without
  // comparing the dates.
  Bind(wxEVT_BUTTON, &CTextConvert::OnOK, this, wxID_OK);
}

ReportDate CTextConvert::Start() const { return PickedDate(m_start); }
ReportDate CTextConvert::End() const { return PickedDate(m_end); }

void CTextConvert::SetRange(const ReportDate& start, const ReportDate& end) {
  const wxDateTime first = DateOf(start.year, start.month, start.day);
  const wxDateTime last = DateOf(end.year, end.month, end.day);
  // Each picker is set on its own, so an invalid date leaves just that picker as it was.
  if (first.IsValid()) m_start->SetValue(first);
  if (last.IsValid()) m_end->SetValue(last);
}

void CTextConvert::OnOK(wxCommandEvent&) {
  // Equal dates pass and give a range of one day.
  if (End() < Start()) return;
  EndModal(wxID_OK);
}

}  // namespace vigil
