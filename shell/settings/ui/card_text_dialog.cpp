/*
 * Builds the card text format dialog, fills it from the profile and writes it back once the values
 * pass. The id tables tie controls to indexes of CardTextFormat: the constructor creates the
 * controls by id, and Show and Collect reach them through the same tables. m_shown keeps the
 * loaded format as the base for Collect. OK collects, saves, reloads the export schedule and
 * closes, in that order, and a failure in either of the first two steps leaves the dialog open. A
 * picked folder is stored at once, apart from OK.
 */
#include "shell/settings/ui/card_text_dialog.h"

#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/typed_number.h"
#include "resources/string_table.h"
#include "shell/settings/ui/dir_dialog.h"
#include "shell/frame/ui/maker_links.h"
#include "shell/shell_strings.h"
#include "widgets/animated_button.h"
#include "widgets/bitmap_button.h"
#include "widgets/icon_button.h"
#include "widgets/minute_picker.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filefn.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdint>

namespace vigil {

// The index is the zero-based column position, so kOrderIds[0] is the choice labelled 1. The ids
// jump from 1819 to 1834 and again from 1834 to 1836, so an id must be looked up here and not
// computed from the position.
const int DlgCardTextFormat::kOrderIds[kCardTextPositions] = {
    1803, 1804, 1805, 1806, 1807, 1808, 1809, 1810, 1811, 1812, 1813,
    1814, 1815, 1816, 1817, 1818, 1819, 1834, 1836, 1837, 1838, 1839};
// The index is the field number, with 0 for "A". Index 12, the letter "M", has no title control;
// its wxID_NONE only keeps the later letters in step, and loops over this table have to pass over
// kCardTextSkipField.
const int DlgCardTextFormat::kTitleIds[kCardTextFields] = {
    1850, 1851, 1852, 1853, 1854, 1855, 1856, 1857, 1858, 1859, 1860, 1861,
    wxID_NONE, 1862, 1864, 1865, 1866, 1867, 1868, 1869, 1870, 1871, 1872};
// The index is the separator number kept in the format. The fourth id, 1863, lies in the gap that
// the title ids leave between 1862 and 1864.
const int DlgCardTextFormat::kSeparatorIds[4] = {1847, 1848, 1849, 1863};
const int DlgCardTextFormat::kImportTimeIds[2] = {1842, 1843};
const int DlgCardTextFormat::kExportTimeIds[kCardExportTimes] = {1844, 1845, 1846,
                                                                 1873, 1874, 1875};

namespace {

constexpr int kExitIcon = 1050;

// Only "/" counts as a separator, and an empty folder becomes "/", so Collect replaces an empty
// label with the working directory before it would get that far.
wxString WithSeparator(const wxString& folder) {
  return folder.EndsWith("/") ? folder : folder + "/";
}

// FindWindow searches nested children too, which is needed because most controls are children of a
// group box. The result is null when the id is missing or belongs to another control type, and the
// callers use it unchecked, so the constructor must create each id in the tables with the matching
// type.
template <typename T>
T* Find(const wxWindow* dialog, int id) {
  return dynamic_cast<T*>(dialog->FindWindow(id));
}

// A time picker showing hour and minute ("HH:mm") of a minutes value.
widgets::MinutePicker* TimePicker(wxWindow* parent, int id) { return new widgets::MinutePicker(parent, id); }

// Valid values run from 0 to 1439, shown as 00:00 to 23:59. Anything else, such as 1440 or -1, is
// shown as 00:00, and Collect then reads back 0 for it.
void ShowMinutes(widgets::MinutePicker* picker, int minutes) {
  if (minutes < 0 || minutes >= 24 * 60) minutes = 0;
  picker->SetMinutes(uint16_t(minutes));
}

// Space between a group box's frame and the controls inside it, so no control sits on
// the frame line.
constexpr int kBoxPadding = 6;
// Wide enough for a title of the default layout ("Address", "Duty Group") to show whole.
constexpr int kTitleWidth = 110;

}  // namespace

DlgCardTextFormat::DlgCardTextFormat(wxWindow* parent, Profile& profile, bool chineseSystem,
                                     std::function<void()> reloadExportTimes)
    : wxDialog(parent, IDD, LoadResString(IDS_CARDTEXT_CAPTION)),
      m_profile(profile),
      m_reloadExportTimes(std::move(reloadExportTimes)) {
  // Column order: position number and its letter.
  auto* order = new wxStaticBoxSizer(wxVERTICAL, this, LoadResString(IDS_CARDTEXT_ORDER));
  // With 22 positions this gives 22 grid columns, that is 11 pairs of a number and a choice in
  // each of two rows. The second row starts at position 1 * 11 + 0 = 11, labelled 12.
  auto* orderGrid = new wxFlexGridSizer(kCardTextPositions / 2 * 2, wxSize(4, 2));
  wxArrayString letters;
  // The letters are added in field order, so a choice's selection index is the field number
  // itself. "M" stays in the list as a selectable column, although it has no title.
  for (int field = 0; field < kCardTextFields; ++field) letters.Add(wxString(wxUniChar('A' + field)));
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < kCardTextPositions / 2; ++i) {
      const int position = row * (kCardTextPositions / 2) + i;
      orderGrid->Add(new wxStaticText(order->GetStaticBox(), wxID_ANY,
                                      wxString::Format("%d", position + 1)),
                     0, wxALIGN_CENTER_VERTICAL);
      orderGrid->Add(new wxChoice(order->GetStaticBox(), kOrderIds[position], wxDefaultPosition,
                                  wxDefaultSize, letters));
    }
  order->Add(orderGrid, 0, wxALL, kBoxPadding);

  // Field titles, by letter.
  auto* titles = new wxStaticBoxSizer(wxVERTICAL, this, LoadResString(IDS_CARDTEXT_TITLES));
  auto* titleGrid = new wxFlexGridSizer(6, wxSize(6, 2));
  for (int field = 0; field < kCardTextFields; ++field) {
    // Skipping the field leaves the string ids in step, because the title text is found by field
    // number and not by a running count.
    if (field == kCardTextSkipField) continue;
    titleGrid->Add(new wxStaticText(titles->GetStaticBox(), wxID_ANY,
                                    wxString(wxUniChar('A' + field)) + " " +
                                        LoadResString(IDS_CARDTEXT_FIELD_FIRST + field)),
                   0, wxALIGN_CENTER_VERTICAL);
    titleGrid->Add(new wxTextCtrl(titles->GetStaticBox(), kTitleIds[field], wxString(),
                                  wxDefaultPosition, wxSize(kTitleWidth, -1)));
  }
  titles->Add(titleGrid, 0, wxALL, kBoxPadding);

  // Separator, file, range.
  auto* file = new wxStaticBoxSizer(wxVERTICAL, this);
  auto* separators = new wxBoxSizer(wxHORIZONTAL);
  // wxRB_GROUP on the first button alone starts one group, so selecting one of the four clears the
  // others.
  for (int i = 0; i < 4; ++i)
    separators->Add(new wxRadioButton(file->GetStaticBox(), kSeparatorIds[i],
                                      LoadResString(IDS_CARDTEXT_SEPARATOR_FIRST + i),
                                      wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0),
                    0, wxRIGHT, 12);
  file->Add(separators, 0, wxALL, kBoxPadding);
  auto* fileGrid = new wxFlexGridSizer(2, wxSize(8, 3));
  fileGrid->AddGrowableCol(1);
  fileGrid->Add(new wxStaticText(file->GetStaticBox(), wxID_ANY, LoadResString(IDS_CARDTEXT_FOLDER)),
                0, wxALIGN_CENTER_VERTICAL);
  // The button's label is where the chosen folder lives while the dialog is open: Show and
  // OnFolder set it, and Collect reads it back.
  fileGrid->Add(new wxButton(file->GetStaticBox(), IDC_FOLDER, wxString(), wxDefaultPosition,
                             wxSize(360, -1)),
                0, wxEXPAND);
  fileGrid->Add(new wxStaticText(file->GetStaticBox(), wxID_ANY,
                                 LoadResString(IDS_CARDTEXT_FILE_NAME)),
                0, wxALIGN_CENTER_VERTICAL);
  fileGrid->Add(new wxTextCtrl(file->GetStaticBox(), IDC_FILE_NAME), 0, wxEXPAND);
  fileGrid->Add(new wxStaticText(file->GetStaticBox(), wxID_ANY, LoadResString(IDS_CARDTEXT_RANGE)),
                0, wxALIGN_CENTER_VERTICAL);
  auto* range = new wxBoxSizer(wxHORIZONTAL);
  range->Add(new wxTextCtrl(file->GetStaticBox(), IDC_START, wxString(), wxDefaultPosition,
                            wxSize(80, -1)));
  range->Add(new wxStaticText(file->GetStaticBox(), wxID_ANY, " ~ "), 0, wxALIGN_CENTER_VERTICAL);
  range->Add(new wxTextCtrl(file->GetStaticBox(), IDC_END, wxString(), wxDefaultPosition,
                            wxSize(80, -1)));
  fileGrid->Add(range);
  file->Add(fileGrid, 0, wxEXPAND | wxLEFT | wxRIGHT, kBoxPadding);
  file->Add(new wxCheckBox(file->GetStaticBox(), IDC_DOWNLOAD, LoadResString(IDS_CARDTEXT_DOWNLOAD)),
            0, wxALL, kBoxPadding);

  // Automatic import and export times.
  auto* times = new wxStaticBoxSizer(wxVERTICAL, this);
  auto* importRow = new wxBoxSizer(wxHORIZONTAL);
  importRow->Add(new wxCheckBox(times->GetStaticBox(), IDC_AUTO_IMPORT,
                                LoadResString(IDS_CARDTEXT_AUTO_IMPORT)),
                 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 8);
  for (int id : kImportTimeIds) importRow->Add(TimePicker(times->GetStaticBox(), id), 0, wxRIGHT, 4);
  times->Add(importRow, 0, wxALL, kBoxPadding);
  auto* exportRow = new wxBoxSizer(wxHORIZONTAL);
  exportRow->Add(new wxCheckBox(times->GetStaticBox(), IDC_AUTO_EXPORT,
                                LoadResString(IDS_CARDTEXT_AUTO_EXPORT)),
                 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 8);
  for (int id : kExportTimeIds) exportRow->Add(TimePicker(times->GetStaticBox(), id), 0, wxRIGHT, 4);
  times->Add(exportRow, 0, wxLEFT | wxRIGHT | wxBOTTOM, kBoxPadding);

  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  bottom->Add(MakeHelpLinkRow(this, MakerManualUrl("VigilClientSQL_Export User data", chineseSystem),
                              LinkTo(MakerFaqUrl(82, chineseSystem)), VideoPlaylistLink(), IDC_LINK_PDF),
              0, wxALIGN_CENTER_VERTICAL);
  bottom->AddStretchSpacer();
  widgets::COXBitmapButton* ok = widgets::NewAnimatedButton(this, wxID_OK, LoadResString(IDS_CARDTEXT_OK));
  SetDefaultItem(ok);
  widgets::ClickOnEscape(*this, wxID_CANCEL);
  bottom->Add(ok, 0, wxRIGHT, 8);
  bottom->Add(widgets::NewIconButton(this, wxID_CANCEL, LoadResString(IDS_CARDTEXT_EXIT), kExitIcon));

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(order, 0, wxEXPAND | wxALL, 10);
  top->Add(titles, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  top->Add(file, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  top->Add(times, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  top->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizerAndFit(top);
  CentreOnScreen();

  Bind(wxEVT_BUTTON, &DlgCardTextFormat::OnFolder, this, IDC_FOLDER);
  // OnOK does not skip the event, so the stock wxDialog handling of wxID_OK does not run and a
  // refused entry can keep the dialog open.
  Bind(wxEVT_BUTTON, &DlgCardTextFormat::OnOK, this, wxID_OK);
  // Loading comes after all the controls exist, since Show looks each of them up and uses it at
  // once.
  m_shown = LoadCardTextFormat(m_profile);
  Show(m_shown);
}

void DlgCardTextFormat::Show(const CardTextFormat& format) {
  // The stored field number is used directly as the selection index, so an order value of 2
  // selects "C".
  for (int position = 0; position < kCardTextPositions; ++position)
    Find<wxChoice>(this, kOrderIds[position])->SetSelection(format.order[position]);
  // ChangeValue sets the text without sending a text event, unlike SetValue.
  for (int field = 0; field < kCardTextFields; ++field)
    if (field != kCardTextSkipField)
      Find<wxTextCtrl>(this, kTitleIds[field])->ChangeValue(format.titles[field]);
  // The separator indexes a table of four, so the loaded format must hold 0 to 3 here.
  Find<wxRadioButton>(this, kSeparatorIds[format.separator])->SetValue(true);
  FindWindow(IDC_FOLDER)->SetLabel(format.folder);
  // The name takes at most 30 characters as it is typed. A longer stored name (written
  // by hand) is shown whole, not cut by the limit, and refused on save.
  auto* fileName = Find<wxTextCtrl>(this, IDC_FILE_NAME);
  fileName->SetMaxLength(format.fileName.length() <= kMaxCardFileNameChars ? kMaxCardFileNameChars : 0);
  fileName->ChangeValue(format.fileName);
  Find<wxTextCtrl>(this, IDC_START)->ChangeValue(wxString::Format("%d", format.importStart));
  Find<wxTextCtrl>(this, IDC_END)->ChangeValue(wxString::Format("%d", format.importEnd));
  Find<wxCheckBox>(this, IDC_DOWNLOAD)->SetValue(format.importDownload);
  Find<wxCheckBox>(this, IDC_AUTO_IMPORT)->SetValue(format.autoImport);
  Find<wxCheckBox>(this, IDC_AUTO_EXPORT)->SetValue(format.autoExport);
  for (int i = 0; i < 2; ++i)
    ShowMinutes(Find<widgets::MinutePicker>(this, kImportTimeIds[i]), format.importTimes[i]);
  for (int i = 0; i < kCardExportTimes; ++i)
    ShowMinutes(Find<widgets::MinutePicker>(this, kExportTimeIds[i]), format.exportTimes[i]);
}

// On false, `format` is only partly filled and must be dropped, as OnOK does by returning.
bool DlgCardTextFormat::Collect(CardTextFormat& format) {
  // Starting from the loaded format keeps what no control supplies, such as the title of the
  // skipped field, and keeps the loaded separator if no radio button is set.
  format = m_shown;
  for (int position = 0; position < kCardTextPositions; ++position)
    format.order[position] = Find<wxChoice>(this, kOrderIds[position])->GetSelection();
  for (int field = 0; field < kCardTextFields; ++field)
    if (field != kCardTextSkipField)
      format.titles[field] = Find<wxTextCtrl>(this, kTitleIds[field])->GetValue();
  for (int i = 0; i < 4; ++i)
    if (Find<wxRadioButton>(this, kSeparatorIds[i])->GetValue()) format.separator = i;
  format.folder = FindWindow(IDC_FOLDER)->GetLabel();
  // An empty folder stands for the working directory. Only the collected value changes; the
  // button's label stays empty.
  if (format.folder.empty()) format.folder = WithSeparator(wxGetCwd());
  format.fileName = Find<wxTextCtrl>(this, IDC_FILE_NAME)->GetValue();
  // Each pair joins a text field with the member it fills. The start is checked before the end, so
  // with two bad entries only the start is reported.
  for (auto [id, value] : {std::pair{IDC_START, &format.importStart},
                           std::pair{IDC_END, &format.importEnd}}) {
    // A text that is no number is told so; a number outside the range, the range.
    const wxString text = Find<wxTextCtrl>(this, id)->GetValue();
    // The first reading covers the whole 32-bit range and serves only to pick the message: "-1" is
    // an integer that fails the second reading and gets the range text, while "abc" fails both and
    // gets the other one.
    const bool integer = ReadTypedInteger(text, INT32_MIN, INT32_MAX).has_value();
    const auto number = ReadTypedInteger(text, 0, kMaxCardAddress);
    if (!number) {
      MessageBox(integer ? wxString::Format("Please enter an integer between 0 and %d.", kMaxCardAddress)
                         : wxString("Please enter an integer."),
                 wxString(), MB_OK | MB_ICONWARNING);
      FindWindow(id)->SetFocus();
      return false;
    }
    *value = int(*number);
  }
  format.importDownload = Find<wxCheckBox>(this, IDC_DOWNLOAD)->GetValue();
  format.autoImport = Find<wxCheckBox>(this, IDC_AUTO_IMPORT)->GetValue();
  format.autoExport = Find<wxCheckBox>(this, IDC_AUTO_EXPORT)->GetValue();
  for (int i = 0; i < 2; ++i)
    format.importTimes[i] = Find<widgets::MinutePicker>(this, kImportTimeIds[i])->Minutes();
  for (int i = 0; i < kCardExportTimes; ++i)
    format.exportTimes[i] = Find<widgets::MinutePicker>(this, kExportTimeIds[i])->Minutes();
  // The whole-format check runs last because it needs the numbers already converted.
  const CardTextProblem problem = CardTextFormatProblem(format);
  if (problem.field == CardTextProblem::kNone) return true;
  MessageBox(problem.text, wxString(), MB_OK | MB_ICONWARNING);
  // The refused value's control takes the focus, as after any refused entry.
  const int refused = problem.field == CardTextProblem::kFileName ? IDC_FILE_NAME
                      : problem.field == CardTextProblem::kFolder ? IDC_FOLDER
                                                                  : IDC_START;
  FindWindow(refused)->SetFocus();
  return false;
}

void DlgCardTextFormat::OnFolder(wxCommandEvent&) {
  CDirDialog picker;
  // The picker shows this as the line above its folder tree; it does not filter files.
  picker.m_prompt = "User Text Files(*.txt)";
  picker.m_initialSelection = FindWindow(IDC_FOLDER)->GetLabel();
  // A cancelled pick ends here, leaving both the label and the profile as they were.
  if (picker.DoBrowse(this) != 1) return;
  const wxString folder = WithSeparator(picker.m_path);
  FindWindow(IDC_FOLDER)->SetLabel(folder);
  // The folder is written straight away, so leaving the dialog with cancel afterwards does not
  // bring the earlier one back.
  m_profile.WriteProfileString("Settings", "CARD_TEXT_PathName", folder);
}

void DlgCardTextFormat::OnOK(wxCommandEvent&) {
  CardTextFormat format;
  if (!Collect(format)) return;
  // The dialog stays open with the entries intact when the save fails, and the schedule is not
  // reloaded.
  if (!SaveCardTextFormat(m_profile, format)) return;
  // The reload follows the save so that the schedule takes the new times. The test is needed
  // because calling an empty std::function throws.
  if (m_reloadExportTimes) m_reloadExportTimes();
  EndModal(wxID_OK);
}

}  // namespace vigil
