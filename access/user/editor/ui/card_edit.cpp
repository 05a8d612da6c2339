#include "access/user/editor/ui/card_edit.h"

#include "access/user/editor/ui/card_edit_labels.h"
#include "access/cardtext/card_text_layout.h"
#include "access/lift/ui/user_floor_area_dialog.h"
#include "access/lift/ui/user_floor_dialog.h"
#include "access/readercard/ui/card_data_window_command.h"
#include "access/readercard/ui/field_group_dialog.h"
#include "access/user/doorset/ui/user_door_group_set_dialog.h"
#include "access/user/editor/controller_comparison.h"
#include "access/user/editor/duplicate_report.h"
#include "access/user/editor/imported_user_download.h"
#include "access/user/editor/ui/place_within.h"
#include "access/user/editor/user_editor_commands.h"
#include "access/user/editor/user_list_row.h"
#include "access/user/photo/ui/qr_code_printing.h"
#include "access/user/photo/ui/user_photo_frame.h"
#include "platform/beep.h"
#include "platform/message_box.h"
#include "platform/nested_wait.h"
#include "platform/profile.h"
#include "platform/system_error.h"
#include "link/area_node_table.h"
#include "platform/utf16_field.h"
#include "resources/string_table.h"
#include "resources/window_labels.h"
#include "widgets/bitmap_button.h"
#include "widgets/icon_button.h"
#include "widgets/colour_static.h"
#include "widgets/default_printer.h"
#include "widgets/enable_while.h"
#include "widgets/progress_bar.h"
#include "widgets/save_path.h"
#include "widgets/shell_open.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <optional>
#include <tuple>
#include <utility>

namespace vigil {

wxDEFINE_EVENT(EVT_CARDEDIT_CLOSED, wxCommandEvent);

namespace {

wxDateTime DateOf(const FormDate& date) {
  return wxDateTime(wxDateTime::wxDateTime_t(date.day), wxDateTime::Month(date.month - 1), date.year);
}

FormDate FormDateOf(const wxDateTime& date) {
  return {date.GetYear(), int(date.GetMonth()) + 1, date.GetDay()};
}

// The field-group dialog of the command `title`, preset with the editor's range; on OK
// the range follows the dialog and `groups` holds the ticked groups. False when cancelled.
bool ChooseFieldGroups(wxWindow* parent, uint32_t title, UserEditor& editor, UserFieldGroups& groups) {
  FieldGroupValues values;
  values.start = editor.RangeStart();
  values.end = editor.RangeEnd();
  CCardPara dialog(parent, values, LoadResString(title));
  if (dialog.ShowModal() != wxID_OK) return false;
  editor.RangeStart() = values.start;
  editor.RangeEnd() = values.end;
  groups.access = values.copyAccess;
  groups.departments = values.copyDepartments;
  groups.validity = values.copyValidity;
  groups.plate = values.copyPlate;
  groups.cardPin = values.copyCardPin;
  groups.names = values.copyNames;
  groups.duty = values.copyDuty;
  groups.timeZone = values.copyTimeZone;
  groups.doorGroup = values.copyDoorGroup;
  groups.genderId = values.copyGenderId;
  groups.contact = values.copyContact;
  return true;
}

// The text `column` of the user list shows of a user.
wxString UserListCell(const UserListRow& user, long column) {
  switch (column) {
    case 0: return user.addressText;
    case 1: return user.name;
    case 2: return user.accessMode;
    case 3: return user.department;
    case 4: return user.employId;
    case 5: return user.card;
    default: return wxString();
  }
}

// Puts name `index` of `names` into that entry of `list` when the entry shows another
// name; true then.
template <size_t Count>
bool ShowRenamedEntry(wxComboBox& list, int index, const char16_t (&names)[Count][32]) {
  if (index < 0 || size_t(index) >= Count || index >= int(list.GetCount())) return false;
  const wxString name = LoadU16Field(names[index]);
  if (list.GetString(unsigned(index)) == name) return false;
  list.SetString(unsigned(index), name);
  return true;
}

// What an import passed over or why it ended early; empty when it read every line.
wxString ImportReport(const CardTextImportResult& result) {
  wxString text = result.failure;
  for (const TextFormError& passed : result.passedOver) text += (text.empty() ? "" : "\n") + passed.Describe();
  return text;
}

}  // namespace

CCardEdit::CCardEdit(CardEditContext context)
    : wxDialog(nullptr, IDD, LoadResString(IDS_TITLE), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR),
      m_context(std::move(context)),
      m_editor(m_context.editor) {
  if (m_context.loadNetwork) {
    wxBusyCursor wait;
    m_context.loadNetwork();
  }
  m_editor.Open();
  BuildForm();
  // Enter does nothing; Esc is the close button.
  SetEscapeId(wxID_NONE);
  SetAffirmativeId(wxID_NONE);
  widgets::ClickOnEscape(*this, wxID_CANCEL);

  Bind(wxEVT_SPIN, &CCardEdit::OnSpin, this, IDC_ADDRESS_SPIN);
  Bind(wxEVT_TEXT, &CCardEdit::OnAddressText, this, IDC_ADDRESS);
  Bind(wxEVT_LIST_ITEM_ACTIVATED, &CCardEdit::OnUserListActivated, this, IDC_USER_LIST);
  for (const int id : {IDC_DEPARTMENT, IDC_DEPARTMENT2, IDC_DUTY}) {
    Bind(wxEVT_COMBOBOX_DROPDOWN, &CCardEdit::OnNameListDropDown, this, id);
    Bind(wxEVT_COMBOBOX, &CCardEdit::OnNameListSelected, this, id);
  }
  Bind(wxEVT_CHOICE, &CCardEdit::OnDoorGroupSelected, this, IDC_DOOR_GROUP);
  Bind(EVT_USERDOORGROUP_CLOSED, [this](wxCommandEvent&) { CloseDoorGroupSetWindow(); });
  Bind(wxEVT_BUTTON, &CCardEdit::OnSave, this, IDC_SAVE);
  Bind(wxEVT_BUTTON, &CCardEdit::OnCancel, this, wxID_CANCEL);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_bLocked = m_lock->GetValue(); }, IDC_LOCK);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_bAutoLoadCard = m_autoLoadCard->GetValue(); },
       IDC_AUTO_LOAD_CARD);
  Bind(wxEVT_CLOSE_WINDOW, &CCardEdit::OnCloseWindow, this);
  Bind(wxEVT_BUTTON, &CCardEdit::OnDownloadCard, this, IDC_DOWNLOAD);
  Bind(wxEVT_BUTTON, &CCardEdit::OnQrCode, this, IDC_QR_CODE);
  Bind(wxEVT_BUTTON, &CCardEdit::OnToolMenu, this, IDC_TOOLS);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SearchUsers(); }, IDC_SEARCH);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ClearUser(); }, IDC_CLEAR);
  // A double click gives a click, the double click and a second click: the first click
  // writes the file, the click that ends the double click prints. A new press or key
  // starts afresh.
  m_qrCode->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& event) {
    m_qrDoubleClicked = true;
    event.Skip();
  });
  m_qrCode->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
    m_qrDoubleClicked = false;
    event.Skip();
  });
  m_qrCode->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
    m_qrDoubleClicked = false;
    event.Skip();
  });

  // What could not be read while the database was away is read again once it is back,
  // after the call that found it back has ended and no dialog or other wait (a box of one
  // of the editor's own operations) is under way: the list and the form are filled anew.
  m_backListener = m_context.editor.conn->TellWhenBack([this] {
    CallAfter([this] {
      WhenNoWaitIsUnderWay([self = wxWeakRef<CCardEdit>(this)] {
        if (self) self->ReadAgainIfUnread();
      });
    });
  });
  Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
    if (event.GetActive()) ReadAgainIfUnread();
    event.Skip();
  });

  ShowActiveUserCount();
  SelectUser(0);
  // The editor has no owner: near the top left of the primary monitor's work area.
  const wxRect workArea = WorkAreaOf(nullptr);
  Move(PlaceWithin(workArea.GetTopLeft() + wxPoint(6, 94), GetSize(), workArea));
  StartDeskReader();
}

CCardEdit::~CCardEdit() {
  m_context.editor.conn->StopTellingBack(m_backListener);
  // The reader thread ends before the window its cards go to.
  m_deskReader.reset();
  CloseDoorGroupSetWindow();
  // Destroyed without its own close (the main window went first): the changed
  // department names and the site file are still written.
  if (!m_closing) m_editor.Close();
}

void CCardEdit::FillNameList(wxComboBox& list, const char16_t (*names)[32], int count) {
  wxArrayString entries;
  entries.reserve(size_t(count));
  for (int i = 0; i < count; ++i) entries.push_back(LoadU16Field(names[i], 32));
  list.Set(entries);
}

void CCardEdit::BuildForm() {
  CClientRecordStore& store = *m_context.editor.store;
  const bool sqlMode = store.m_bDbMode != 0;

  m_address = new wxTextCtrl(this, IDC_ADDRESS, "0", wxDefaultPosition, wxSize(90, -1));
  m_spin = new wxSpinButton(this, IDC_ADDRESS_SPIN, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
  // One step past each end, so that the spin can wrap.
  m_spin->SetRange(-1, m_editor.UserCount());
  m_site = new wxTextCtrl(this, IDC_SITE, "", wxDefaultPosition, wxSize(70, -1));
  m_code = new wxTextCtrl(this, IDC_CODE, "", wxDefaultPosition, wxSize(110, -1));
  m_code->SetMaxLength(59);
  m_accessMode = new wxChoice(this, IDC_ACCESS_MODE);
  for (int mode = 0; mode < 4; ++mode) m_accessMode->Append(LoadResString(uint32_t(10276 + mode)));
  m_patrol = new wxCheckBox(this, IDC_PATROL, LoadResString(IDS_CARDEDIT_PATROL));
  m_fingerOnly = new wxCheckBox(this, IDC_FINGER_ONLY, LoadResString(IDS_CARDEDIT_FINGER_ONLY));
  m_cardOnly = new wxCheckBox(this, IDC_CARD_ONLY, LoadResString(IDS_CARDEDIT_CARD_ONLY));
  m_validity = new wxCheckBox(this, IDC_VALIDITY, LoadResString(IDS_CARDEDIT_VALIDITY));
  m_ownPin = new wxCheckBox(this, IDC_OWN_PIN, LoadResString(IDS_CARDEDIT_OWN_PIN));
  m_oneInOneOut = new wxCheckBox(this, IDC_ONE_IN_ONE_OUT, LoadResString(IDS_CARDEDIT_ONE_IN_ONE_OUT));

  m_timeZone = new wxChoice(this, IDC_TIME_ZONE);
  m_timeZone->Append("ALL");
  for (int zone = 1; zone <= 62; ++zone) m_timeZone->Append(wxString::Format("%02d", zone));
  m_timeZone->Append("63*");
  m_doorGroup = new wxChoice(this, IDC_DOOR_GROUP);
  DoorGroupNames groupNames{};
  // Only shown: the store reports its own failure, and the list then has empty names.
  std::ignore = store.ReadDoorGroupNames(groupNames);
  wxArrayString groups;
  groups.push_back("ALL");
  for (int group = 1; group <= 253; ++group) groups.push_back(LoadU16Field(groupNames[group - 1]));
  groups.push_back("NO");
  groups.push_back("Set");
  m_doorGroup->Set(groups);
  m_level = new wxChoice(this, IDC_LEVEL);
  for (int level = 0; level <= 63; ++level) m_level->Append(wxString::Format("%02d", level));

  m_department = new wxComboBox(this, IDC_DEPARTMENT, "", wxDefaultPosition, wxSize(150, -1));
  m_department2 = new wxComboBox(this, IDC_DEPARTMENT2, "", wxDefaultPosition, wxSize(150, -1));
  m_duty = new wxComboBox(this, IDC_DUTY, "", wxDefaultPosition, wxSize(150, -1));
  FillNameList(*m_department, m_editor.DepartmentList(), kDepartmentCount);
  FillNameList(*m_department2, m_editor.SecondDepartmentList(), kDepartmentCount);
  FillNameList(*m_duty, m_editor.DutyList(), kDutyCount);
  m_gender = new wxChoice(this, IDC_GENDER);
  m_gender->Append(LoadResString(10341));
  m_gender->Append(LoadResString(10342));

  m_pin = new wxTextCtrl(this, IDC_PIN, "", wxDefaultPosition, wxSize(110, -1));
  m_name = new wxTextCtrl(this, IDC_NAME, "");
  m_name->SetMaxLength(62);
  m_alias = new wxTextCtrl(this, IDC_ALIAS, "");
  m_employId = new wxTextCtrl(this, IDC_EMPLOY_ID, "");
  m_citizenId = new wxTextCtrl(this, IDC_CITIZEN_ID, "");
  m_carPlate = new wxTextCtrl(this, IDC_CAR_PLATE, "");
  m_carPlate->SetMaxLength(kMaxCarPlateChars);
  m_tel1 = new wxTextCtrl(this, IDC_TEL1, "");
  m_tel2 = new wxTextCtrl(this, IDC_TEL2, "");
  m_email = new wxTextCtrl(this, IDC_EMAIL, "");
  m_postAddress = new wxTextCtrl(this, IDC_POST_ADDRESS, "");
  const long dateStyle = wxDP_DROPDOWN | wxDP_SHOWCENTURY;
  m_endDate = new wxDatePickerCtrl(this, IDC_END_DATE, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize, dateStyle);
  m_beginDate = new wxDatePickerCtrl(this, IDC_BEGIN_DATE, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                     dateStyle);
  m_birthday = new wxDatePickerCtrl(this, IDC_BIRTHDAY, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                    dateStyle);
  m_token = new wxTextCtrl(this, IDC_TOKEN, "");
  m_token->SetMaxLength(62);
  m_package = new wxTextCtrl(this, IDC_PACKAGE, "", wxDefaultPosition, wxSize(80, -1));
  m_sticker = new wxTextCtrl(this, IDC_STICKER, "", wxDefaultPosition, wxSize(80, -1));
  for (wxTextCtrl* tokenField : {m_token, m_package, m_sticker}) tokenField->Enable(sqlMode);

  auto* form = new wxFlexGridSizer(4, wxSize(8, 4));
  form->AddGrowableCol(1);
  form->AddGrowableCol(3);
  auto add = [&](uint32_t label, wxWindow* control) {
    form->Add(new wxStaticText(this, wxID_ANY, LoadResString(label)), 0, wxALIGN_CENTER_VERTICAL);
    form->Add(control, 1, wxEXPAND);
  };
  auto* addressRow = new wxBoxSizer(wxHORIZONTAL);
  addressRow->Add(m_address, 1, wxEXPAND);
  addressRow->Add(m_spin, 0, wxEXPAND);
  form->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_CARDEDIT_ADDRESS)), 0, wxALIGN_CENTER_VERTICAL);
  form->Add(addressRow, 1, wxEXPAND);
  auto* cardRow = new wxBoxSizer(wxHORIZONTAL);
  cardRow->Add(m_site, 0, wxRIGHT, 4);
  cardRow->Add(m_code, 1, wxEXPAND);
  form->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_CARDEDIT_CARD)), 0, wxALIGN_CENTER_VERTICAL);
  form->Add(cardRow, 1, wxEXPAND);
  add(IDS_CARDEDIT_ACCESS_MODE, m_accessMode);
  add(IDS_CARDEDIT_PIN, m_pin);
  add(IDS_CARDEDIT_NAME, m_name);
  add(IDS_CARDEDIT_ALIAS, m_alias);
  add(IDS_CARDEDIT_EMPLOY_ID, m_employId);
  add(IDS_CARDEDIT_CITIZEN_ID, m_citizenId);
  add(IDS_CARDEDIT_DEPARTMENT, m_department);
  add(IDS_CARDEDIT_DEPARTMENT2, m_department2);
  add(IDS_CARDEDIT_DUTY, m_duty);
  add(IDS_CARDEDIT_GENDER, m_gender);
  add(IDS_CARDEDIT_TIME_ZONE, m_timeZone);
  add(IDS_CARDEDIT_DOOR_GROUP, m_doorGroup);
  add(IDS_LABEL_LEVEL, m_level);
  add(IDS_CARDEDIT_CAR_PLATE, m_carPlate);
  add(IDS_CARDEDIT_BEGIN_DATE, m_beginDate);
  add(IDS_CARDEDIT_END_DATE, m_endDate);
  add(IDS_CARDEDIT_BIRTHDAY, m_birthday);
  add(IDS_CARDEDIT_TEL, m_tel1);
  add(IDS_CARDEDIT_TEL, m_tel2);
  add(IDS_CARDEDIT_EMAIL, m_email);
  add(IDS_CARDEDIT_POST_ADDRESS, m_postAddress);
  add(IDS_CARDEDIT_TOKEN, m_token);
  auto* stickerRow = new wxBoxSizer(wxHORIZONTAL);
  stickerRow->Add(m_package, 1, wxRIGHT, 8);
  stickerRow->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_CARDEDIT_STICKER)), 0,
                  wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  stickerRow->Add(m_sticker, 1);
  form->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_CARDEDIT_PACKAGE)), 0, wxALIGN_CENTER_VERTICAL);
  form->Add(stickerRow, 1, wxEXPAND);

  UserPhotoContext photo;
  photo.store = &store;
  photo.conn = m_context.editor.conn;
  photo.abaNumber = [this] { return m_context.editor.abaNumber(); };
  photo.chooseFile = m_context.chooseFile;
  m_photo = new CUserPhotoFrame(this, photo);
  m_qrCode = NewIconButton(IDC_QR_CODE, IDS_CARDEDIT_QR_CODE, kIconQrCode, 0);

  auto* options = new wxBoxSizer(wxVERTICAL);
  options->Add(m_photo, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 4);
  options->Add(m_qrCode, 0, wxEXPAND | wxBOTTOM, 8);
  for (wxCheckBox* box : {m_patrol, m_fingerOnly, m_cardOnly, m_validity, m_ownPin, m_oneInOneOut})
    options->Add(box, 0, wxBOTTOM, 3);
  options->AddSpacer(8);
  m_lock = new wxCheckBox(this, IDC_LOCK, LoadResString(IDS_CARDEDIT_LOCK));
  m_lock->SetValue(true);
  m_autoLoadCard = new wxCheckBox(this, IDC_AUTO_LOAD_CARD, LoadResString(IDS_CARDEDIT_AUTO_LOAD_CARD));
  options->Add(m_lock, 0, wxBOTTOM, 3);
  options->Add(m_autoLoadCard, 0, wxBOTTOM, 8);
  // The count of active users: dark red, bold and italic.
  m_activeUsers = new widgets::COXStatic;
  m_activeUsers->Create("00000", widgets::SS_LEFT, wxRect(), this, IDC_ACTIVE_USERS);
  m_activeUsers->SetForegroundColor(wxColour(200, 0, 0), false);
  wxFont countFont = m_activeUsers->GetFont();
  countFont.SetNumericWeight(countFont.GetNumericWeight() + 200);
  countFont.SetStyle(wxFONTSTYLE_ITALIC);
  m_activeUsers->CreateTextFont(&countFont, false);
  m_activeUsers->SetInitialSize();  // as large as its text
  options->Add(m_activeUsers, 0, wxBOTTOM, 8);
  options->AddStretchSpacer();
  m_searchText = new wxTextCtrl(this, IDC_SEARCH_TEXT, "");
  m_searchText->SetMaxLength(79);
  options->Add(m_searchText, 0, wxEXPAND | wxBOTTOM, 4);
  auto* searchRow = new wxBoxSizer(wxHORIZONTAL);
  searchRow->Add(NewIconButton(IDC_SEARCH, IDS_CARDEDIT_SEARCH, kIconSearch, IDS_TIP_SEARCH), 1, wxRIGHT, 4);
  // The buttons follow the operator's rights of the moment (a login, a logout or the
  // access table change them while the editor is open).
  auto* clear = NewIconButton(IDC_CLEAR, IDS_CARDEDIT_CLEAR, kIconClear, IDS_TIP_CLEAR);
  widgets::EnableWhile(*clear, [this] { return m_context.canUseTools(); });
  searchRow->Add(clear, 1);
  options->Add(searchRow, 0, wxEXPAND | wxBOTTOM, 4);
  m_tools = NewIconButton(IDC_TOOLS, IDS_CARDEDIT_TOOLS, kIconTools, IDS_TIP_TOOLS);
  widgets::EnableWhile(*m_tools, [this] { return m_context.editor.canEdit() && m_context.canUseTools(); });
  options->Add(m_tools, 0, wxEXPAND | wxBOTTOM, 4);
  auto* save = NewIconButton(IDC_SAVE, IDS_LABEL_SAVE, kIconSave, IDS_TIP_SAVE);
  widgets::EnableWhile(*save, [this] { return m_context.editor.canEdit(); });
  options->Add(save, 0, wxEXPAND | wxBOTTOM, 4);
  auto* download = NewIconButton(IDC_DOWNLOAD, IDS_CARDEDIT_DOWNLOAD, kIconDownload, IDS_TIP_DOWNLOAD);
  widgets::EnableWhile(*download, [this] { return m_context.editor.canEdit(); });
  options->Add(download, 0, wxEXPAND | wxBOTTOM, 4);
  options->Add(NewIconButton(wxID_CANCEL, IDS_LABEL_EXIT, kIconClose, IDS_TIP_CLOSE), 0, wxEXPAND);

  m_userList = new UserListCtrl(this, IDC_USER_LIST, wxSize(-1, 230), &UserListCell);
  for (const UserListColumn& column : kUserListColumns)
    m_userList->AppendColumn(LoadResString(column.title), column.centred ? wxLIST_FORMAT_CENTRE : wxLIST_FORMAT_LEFT,
                             column.width);
  // A cell cut off by its column shows its whole text in a tip while the mouse rests on it.
  m_itemTip.HookListControl(m_userList);
  int columnsWidth = 0;
  for (int column = 0; column < m_userList->GetColumnCount(); ++column) columnsWidth += m_userList->GetColumnWidth(column);
  // Every column shows whole beside the list's vertical scroll bar.
  m_userList->SetMinSize(wxSize(columnsWidth + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_userList) + 4, 230));
  m_progress = new widgets::ProgressBar(this, IDC_PROGRESS, 50, wxDefaultPosition, wxSize(-1, 8));
  m_busy = std::make_unique<BusyProgress>(*m_progress, *m_searchText, m_context.repaintClock);
  m_downloadProgress = std::make_unique<GaugeDownloadProgress>(*m_busy);
  m_editor.SetProgressTick([this] { m_busy->Tick(); });

  // The list right under the form, the photo, options and buttons beside both: no gap
  // opens under the form when the column beside it is the taller.
  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(form, 0, wxEXPAND | wxALL, 8);
  left->Add(m_userList, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
  left->Add(m_progress, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
  auto* body = new wxBoxSizer(wxHORIZONTAL);
  body->Add(left, 1, wxEXPAND);
  body->Add(options, 0, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, 8);

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(body, 1, wxEXPAND);
  AddHelpLinks(this, top, m_context.help);
  SetSizerAndFit(top);
}

widgets::COXBitmapButton* CCardEdit::NewIconButton(int id, uint32_t caption, int icon, uint32_t tip) {
  return widgets::NewIconButton(this, id, LoadResString(caption), icon, tip != 0 ? LoadResString(tip) : wxString());
}

void CCardEdit::WriteForm(const UserForm& form) {
  // The site has a field of its own only while the card number is shown in two halves.
  m_site->Enable(!m_editor.CardNumberAsOne());
  m_site->ChangeValue(form.site);
  m_code->ChangeValue(form.code);
  m_accessMode->SetSelection(form.accessMode);
  m_patrol->SetValue(form.patrol);
  m_fingerOnly->SetValue(form.fingerOnly);
  m_cardOnly->SetValue(form.cardOnly);
  m_validity->SetValue(form.validity);
  m_ownPin->SetValue(form.ownPin);
  m_oneInOneOut->SetValue(form.oneInOneOut);
  m_timeZone->SetSelection(form.timeZone < int(m_timeZone->GetCount()) ? form.timeZone : wxNOT_FOUND);
  m_doorGroup->SetSelection(form.doorGroup);
  m_level->SetSelection(form.level < int(m_level->GetCount()) ? form.level : wxNOT_FOUND);
  // An index without an entry selects nothing and is kept by the store.
  m_nDepIndex = form.depIndex;
  m_nDep2Index = form.dep2Index;
  m_nDutyIndex = form.dutyIndex;
  m_department->SetSelection(m_nDepIndex < kDepartmentCount ? m_nDepIndex : wxNOT_FOUND);
  m_department2->SetSelection(m_nDep2Index < kDepartmentCount ? m_nDep2Index : wxNOT_FOUND);
  m_duty->SetSelection(m_nDutyIndex);
  m_gender->SetSelection(form.gender);
  m_pin->ChangeValue(form.pin);
  m_name->ChangeValue(form.name);
  m_alias->ChangeValue(form.alias);
  m_employId->ChangeValue(form.employId);
  m_citizenId->ChangeValue(form.citizenId);
  m_carPlate->ChangeValue(form.carPlate);
  m_tel1->ChangeValue(form.tel1);
  m_tel2->ChangeValue(form.tel2);
  m_email->ChangeValue(form.email);
  m_postAddress->ChangeValue(form.postAddress);
  m_endDate->SetValue(DateOf(form.end));
  m_beginDate->SetValue(DateOf(form.begin));
  m_birthday->SetValue(DateOf(form.birthday));
  m_token->ChangeValue(form.token);
  m_package->ChangeValue(form.packageId);
  m_sticker->ChangeValue(form.stickerId);
}

UserForm CCardEdit::ReadForm() const {
  UserForm form;
  form.site = m_site->GetValue();
  form.code = m_code->GetValue();
  form.accessMode = std::max(0, m_accessMode->GetSelection());
  form.patrol = m_patrol->GetValue();
  form.fingerOnly = m_fingerOnly->GetValue();
  form.cardOnly = m_cardOnly->GetValue();
  form.validity = m_validity->GetValue();
  form.ownPin = m_ownPin->GetValue();
  form.oneInOneOut = m_oneInOneOut->GetValue();
  const UserRecord& user = m_editor.User();
  form.timeZone = m_timeZone->GetSelection() >= 0 ? m_timeZone->GetSelection() : user.timeZone;
  form.doorGroup = m_doorGroup->GetSelection() >= 0 ? m_doorGroup->GetSelection() : user.doorGroup;
  form.level = m_level->GetSelection() >= 0 ? m_level->GetSelection() : user.accLevel;
  form.depIndex = m_nDepIndex;
  form.dep2Index = m_nDep2Index;
  form.dutyIndex = m_duty->GetSelection() >= 0 ? m_duty->GetSelection() : m_nDutyIndex;
  // A name typed into a list (which then has no selection) renames the current entry.
  auto typed = [](const wxComboBox& list, int index, const DepartmentNames* names, const DutyNames* duties) {
    std::optional<wxString> text;
    if (list.GetSelection() != wxNOT_FOUND) return text;
    const wxString current = names ? (index < kDepartmentCount ? LoadU16Field((*names)[index]) : wxString())
                                   : LoadU16Field((*duties)[index]);
    if (list.GetValue() != current) text = list.GetValue();
    return text;
  };
  form.typedDep = typed(*m_department, m_nDepIndex, &m_editor.DepartmentList(), nullptr);
  form.typedDep2 = typed(*m_department2, m_nDep2Index, &m_editor.SecondDepartmentList(), nullptr);
  form.typedDuty = typed(*m_duty, m_nDutyIndex, nullptr, &m_editor.DutyList());
  form.gender = m_gender->GetSelection();
  form.pin = m_pin->GetValue();
  form.name = m_name->GetValue();
  form.alias = m_alias->GetValue();
  form.employId = m_employId->GetValue();
  form.citizenId = m_citizenId->GetValue();
  form.carPlate = m_carPlate->GetValue();
  form.tel1 = m_tel1->GetValue();
  form.tel2 = m_tel2->GetValue();
  form.email = m_email->GetValue();
  form.postAddress = m_postAddress->GetValue();
  form.end = FormDateOf(m_endDate->GetValue());
  form.begin = FormDateOf(m_beginDate->GetValue());
  form.birthday = FormDateOf(m_birthday->GetValue());
  form.token = m_token->GetValue();
  form.packageId = m_package->GetValue();
  form.stickerId = m_sticker->GetValue();
  return form;
}

void CCardEdit::ShowCurrentUser() {
  // One step past each end, so that the spin can wrap, over the users there are now.
  m_spin->SetRange(-1, m_editor.UserCount());
  m_spin->SetValue(m_editor.Address());
  WriteForm(m_editor.ShowCurrentUser());
  if (m_context.showUserInSalaryWindow) m_context.showUserInSalaryWindow(m_editor.Address());
  m_photo->ShowUser(m_editor.Address(), m_editor.User());
  if (m_pDoorGroupSetWnd && m_pDoorGroupSetWnd->User() != m_editor.Address())
    m_pDoorGroupSetWnd->SetUser(m_editor.Address());
  UpdateDoorGroupSetWindow();
}

void CCardEdit::UpdateDoorGroupSetWindow() {
  if (m_editor.User().doorGroup != kOwnDoorSet && m_doorGroup->GetSelection() != kOwnDoorSet) {
    CloseDoorGroupSetWindow();
    return;
  }
  if (m_pDoorGroupSetWnd) return;
  m_pDoorGroupSetWnd = new CDlgUserDoorGroupSet(this, *m_context.editor.store, *m_context.editor.conn,
                                                m_context.areaNames, m_editor.Address());
  m_pDoorGroupSetWnd->Show();
}

void CCardEdit::CloseDoorGroupSetWindow() {
  if (m_pDoorGroupSetWnd) m_pDoorGroupSetWnd->Destroy();
  m_pDoorGroupSetWnd = nullptr;
}

bool CCardEdit::ReadAgainIfUnread() {
  const bool form = m_editor.FormUnread();
  if (!form && !m_editor.ListUnread()) return false;
  // A form that was read keeps what the operator typed into it.
  if (form) ShowCurrentUser();
  RefreshUserList();
  ShowActiveUserCount();
  return true;
}

bool CCardEdit::StoreCurrentUser() {
  // A form that shows a user who could not be read is never stored over him: once he
  // can be read, the form shows him and the operator stores from there.
  if (m_editor.FormUnread()) {
    ReadAgainIfUnread();
    if (!m_editor.FormUnread()) return false;
  }
  StoreFocus focus = StoreFocus::kNone;
  // The forms of the user's other open windows: the salary window (which shows and
  // reports a field it refuses) and the own door set.
  const auto storeOpenForms = [this] {
    if (m_context.storeSalaryWindowForm) m_context.storeSalaryWindowForm();
    if (m_pDoorGroupSetWnd) m_pDoorGroupSetWnd->ApplyChecks();
  };
  const UserForm form = ReadForm();
  const bool stored = m_editor.StoreCurrentUser(form, focus, storeOpenForms);
  // A name typed into a department or duty list that the store took over stands in
  // that list's entry; the duty list is chosen at it again.
  if (form.typedDep) ShowRenamedEntry(*m_department, m_nDepIndex, m_editor.DepartmentList());
  if (form.typedDep2) ShowRenamedEntry(*m_department2, m_nDep2Index, m_editor.SecondDepartmentList());
  if (form.typedDuty && ShowRenamedEntry(*m_duty, m_nDutyIndex, m_editor.DutyList()))
    m_duty->SetSelection(m_nDutyIndex);
  if (!stored) {
    switch (focus) {
      case StoreFocus::kPin: m_pin->SetFocus(); break;
      case StoreFocus::kSite: m_site->SetFocus(); break;
      case StoreFocus::kCode: m_code->SetFocus(); break;
      case StoreFocus::kPackage: m_package->SetFocus(); break;
      case StoreFocus::kSticker: m_sticker->SetFocus(); break;
      case StoreFocus::kNone: break;
    }
    return false;
  }
  ShowActiveUserCount();
  // The list keeps its rows; the stored user's row shows him as stored.
  RefreshUserListRow(m_editor.Address());
  DownloadCurrentUser();
  return true;
}

DownloadContext CCardEdit::MakeDownloadContext() {
  return DownloadContext{*m_context.link, *m_context.editor.store, *m_context.table, *m_downloadProgress,
                         [this](int milliseconds) { m_busy->Pause(milliseconds); }, {}};
}

void CCardEdit::DownloadCurrentUser() {
  if (!m_context.link || !m_context.table) return;
  wxBusyCursor wait;
  BusyProgress::Operation busy(*m_busy);
  m_progress->SetValue(5);
  m_editor.DownloadCurrentUser(MakeDownloadContext());
}

bool CCardEdit::DownloadUserNameAndDates(int area, int node, bool bulk, bool logFailures) {
  if (!m_context.link || !m_context.table) return false;
  return m_editor.DownloadUserNameAndDates(MakeDownloadContext(), area, node, bulk, logFailures);
}

void CCardEdit::OnDownloadCard(wxCommandEvent&) {
  if (m_editor.LimitValidityToToday()) {
    const UserRecord& user = m_editor.User();
    const wxDateTime today = DateOf({user.endYear, user.endMonth, user.endDay});
    m_endDate->SetValue(today);
    m_beginDate->SetValue(today);
    m_validity->SetValue(true);
  }
  ShowActiveUserCount();
  DownloadCurrentUser();
}

void CCardEdit::OnQrCode(wxCommandEvent&) {
  if (!m_qrDoubleClicked) {
    WriteQrCodeFile();
    return;
  }
  m_qrDoubleClicked = false;
  PrintQrCode();
}

void CCardEdit::WriteQrCodeFile() {
  wxString path;
  const UserQrCodeSettings settings = QrCodeSettingsFromProfile(m_context.editor.abaNumber(), m_context.sendMail);
  if (WriteUserQrCodeFile(m_editor.Address(), m_editor.User(), settings, path) == QrCodeFileResult::kNotEncodable)
    AfxMessageBox(wxString::Format("The card number of user %04d cannot be written as a QR code.",
                                   m_editor.Address()),
                  MB_OK | MB_ICONERROR);
}

void CCardEdit::PrintQrCode() {
  // The default printer first; the print of the user shown now follows once it is known,
  // unless the editor has gone by then.
  wxWeakRef<CCardEdit> self(this);
  widgets::FindDefaultPrinter(widgets::kPrinterLookupLimit,
                              [self, address = m_editor.Address(), user = m_editor.User()](const wxString& printer) {
                                if (self) self->PrintQrCodeOn(printer, address, user);
                              });
}

void CCardEdit::PrintQrCodeOn(const wxString& printer, int address, const UserRecord& user) {
  ++m_printing;
  PrintUserQrCodeOnPrinter(printer, this, address, user, m_context.editor.abaNumber());
  if (--m_printing == 0 && std::exchange(m_closeAfterPrint, false)) {
    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    OnCancel(cancel);
  }
}

void CCardEdit::StartDeskReader() {
  DeskReaderHandlers handlers;
  // A card stores a user and moves the form on (closing the door-set window): not under
  // a dialog or another wait, whose code below holds the form and the window.
  handlers.card = [this](const DeskCard& card) {
    WhenNoWaitIsUnderWay([self = wxWeakRef<CCardEdit>(this), card] {
      if (self) self->OnDeskCard(card);
    });
  };
  handlers.lost = [](const wxString& reason) {
    AfxMessageBox("The desk card reader stopped: " + reason, MB_OK | MB_ICONWARNING);
  };
  m_deskReader = DeskReader::Start(BindDeskReaderFunctions(m_context.deskReaderLibrary),
                                   QueueOnMainThread(*this, std::move(handlers)));
}

void CCardEdit::OnDeskCard(const DeskCard& card) {
  wxString site, code;
  DeskCardFieldTexts(card, m_editor.CardNumberAsOne(), site, code);
  m_site->ChangeValue(site);
  m_code->ChangeValue(code);
  // A card that could not be stored (the store said why) stays with this user.
  if (!SetCurrentUserCard(0, 0, card.site, card.code, *m_context.editor.conn)) return;
  Beep(2500, 150);
  SelectNextUser();
}

void CCardEdit::RefreshUserList(int count) { FillUserList(m_editor.UserListAround(count)); }

void CCardEdit::FillUserList(std::vector<UserListRow> rows) { m_userList->SetRows(std::move(rows)); }

void CCardEdit::ListFoundUsers(const std::vector<int>& found) {
  FillUserList(m_editor.UserListOf(found, [this] { m_busy->Tick(); }));
}

void CCardEdit::RefreshUserListRow(int address) {
  const std::vector<UserListRow> stored = m_editor.UserListOf({address});
  if (stored.empty()) return;  // unreadable: the read reported it
  m_userList->ReplaceRows(stored.front());
}

void CCardEdit::ShowActiveUserCount() {
  m_activeUsers->SetLabel(wxString::Format("%05u", unsigned(m_editor.ActiveUserCount())));
}

void CCardEdit::GoToAddress(int address) {
  if (!m_editor.SelectAddress(address)) return;
  m_address->ChangeValue(wxString::Format("%d", address));
  ShowCurrentUser();
}

void CCardEdit::SelectUser(int address) {
  GoToAddress(address);
  RefreshUserList();
}

void CCardEdit::SelectNextUser() {
  m_editor.SelectNextUser();
  GoToAddress(m_editor.Address());
}

int CCardEdit::FindUserByCard(uint16_t site, uint16_t code) {
  const int address = m_editor.FindUserByCard(site, code);
  if (address >= 0) SelectUser(address);
  return address;
}

bool CCardEdit::SetCurrentUserCard(uint16_t tag48, uint16_t tag32, uint16_t site, uint16_t code,
                                   ZOdbcConnection& conn) {
  if (!m_editor.SetCurrentUserCard(tag48, tag32, site, code, conn)) return false;
  RefreshUserListRow(m_editor.Address());
  return true;
}

void CCardEdit::OnSpin(wxSpinEvent& event) {
  const int address = m_editor.SpinAddressTarget(event.GetPosition());
  m_spin->SetValue(address);
  m_address->SetValue(wxString::Format("%d", address));
}

void CCardEdit::OnAddressText(wxCommandEvent&) {
  long typed = 0;
  // A text that is not (yet) a number leaves the current user.
  if (!m_address->GetValue().ToLong(&typed) || typed == m_editor.Address()) return;
  ShowActiveUserCount();
  SelectUser(m_editor.TypedAddressTarget(typed));
}

void CCardEdit::OnUserListActivated(wxListEvent& event) {
  long address = 0;
  ShowActiveUserCount();
  if (!m_userList->GetItemText(event.GetIndex(), 0).ToLong(&address)) return;
  GoToAddress(int(address));
}

void CCardEdit::OnNameListDropDown(wxCommandEvent& event) {
  auto* list = wxDynamicCast(event.GetEventObject(), wxComboBox);
  if (!list || list->GetSelection() != wxNOT_FOUND) return;
  const wxString text = list->GetValue();
  int index = 0;
  if (list == m_department) {
    index = m_nDepIndex;
    if (m_editor.RenameDepartment(index, text)) ShowRenamedEntry(*list, index, m_editor.DepartmentList());
  } else if (list == m_department2) {
    index = m_nDep2Index;
    if (m_editor.RenameSecondDepartment(index, text)) ShowRenamedEntry(*list, index, m_editor.SecondDepartmentList());
  } else {
    index = m_nDutyIndex;
    if (m_editor.RenameDuty(index, text)) ShowRenamedEntry(*list, index, m_editor.DutyList());
  }
  if (index < int(list->GetCount())) list->SetSelection(index);
}

void CCardEdit::OnNameListSelected(wxCommandEvent& event) {
  auto* list = wxDynamicCast(event.GetEventObject(), wxComboBox);
  if (!list) return;
  int& index = list == m_department ? m_nDepIndex : list == m_department2 ? m_nDep2Index : m_nDutyIndex;
  if (list->GetSelection() == wxNOT_FOUND) {
    if (index < int(list->GetCount())) list->SetSelection(index);
    return;
  }
  index = list->GetSelection();
}

void CCardEdit::OnDoorGroupSelected(wxCommandEvent&) {
  // The chosen group becomes the current user's at once (stored with the next store),
  // so that leaving "Set" closes his own door-set window.
  if (const int group = m_doorGroup->GetSelection(); group != wxNOT_FOUND) m_editor.ChooseDoorGroup(group);
  UpdateDoorGroupSetWindow();
}

void CCardEdit::OnSave(wxCommandEvent&) {
  if (StoreCurrentUser()) ShowCurrentUser();
}

void CCardEdit::OnCancel(wxCommandEvent&) {
  if (m_printing > 0) {
    m_closeAfterPrint = true;
    return;
  }
  if (m_closing) return;
  m_closing = true;
  CloseDoorGroupSetWindow();
  m_editor.Close();
  if (m_context.mainWindow) {
    auto* closed = new wxCommandEvent(EVT_CARDEDIT_CLOSED);
    closed->SetInt(2);
    wxQueueEvent(m_context.mainWindow, closed);
  } else {
    Destroy();
  }
}

void CCardEdit::OnCloseWindow(wxCloseEvent&) {
  wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
  OnCancel(cancel);
}

void CCardEdit::ClearUser() {
  if (AfxMessageBox("Erase current user data !", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  if (!m_editor.ClearCurrentUser()) return;
  // A cleared user is no longer active.
  ShowActiveUserCount();
  ShowCurrentUser();
}

void CCardEdit::SearchUsers() {
  const wxString text = m_searchText->GetValue();
  if (text.empty()) return;
  wxBusyCursor wait;
  BusyProgress::Operation busy(*m_busy);
  bool failed = false;  // reported; the list shows the users found before
  ListFoundUsers(vigil::SearchUsers(*m_context.editor.store, *m_context.editor.conn, m_editor.UserCount(),
                                    m_editor.DepartmentList(), text, failed, [this] { m_busy->Tick(); }));
}

void CCardEdit::OnToolMenu(wxCommandEvent&) {
  const bool linked = m_context.link && m_context.table;
  wxMenu menu;
  menu.Append(ID_FIND_RELATED_USERS, LoadResString(IDS_CARDEDIT_FIND_RELATED));
  menu.Append(ID_READER_CARD_DATA, LoadResString(IDS_CARDEDIT_READER_CARD_DATA))->Enable(linked);
  menu.Append(ID_FILL_USER_RANGE, LoadResString(IDS_CARDEDIT_FILL_RANGE));
  menu.Append(ID_EXPORT_USER_TEXT, LoadResString(IDS_CARDEDIT_EXPORT_TEXT));
  menu.Append(ID_SAVE_USER_FILE_AS, LoadResString(IDS_CARDEDIT_SAVE_FILE_AS));
  menu.Append(ID_DOWNLOAD_NAMES_AND_DATES, LoadResString(IDS_CARDEDIT_DOWNLOAD_NAMES))->Enable(linked);
  menu.Append(ID_IMPORT_USER_TEXT, LoadResString(IDS_CARDEDIT_IMPORT_TEXT));
  menu.Append(ID_LIFT_FLOORS, LoadResString(IDS_CARDEDIT_LIFT_FLOORS))->Enable(linked);
  menu.Append(ID_ACCESS_DOOR_REPORT, LoadResString(IDS_CARDEDIT_ACCESS_DOORS))->Enable(bool(m_context.chooseAccessDoorReport));
  menu.Append(ID_DUPLICATE_REPORT, LoadResString(IDS_CARDEDIT_DUPLICATES));
  const wxRect button = m_tools->GetRect();
  const int command = GetPopupMenuSelectionFromUser(menu, button.GetBottomLeft());
  if (command != wxID_NONE) RunToolCommand(command);
}

void CCardEdit::RunToolCommand(int command) {
  switch (command) {
    case ID_FIND_RELATED_USERS: FindRelatedUsers(); break;
    case ID_FILL_USER_RANGE: FillUserRange(); break;
    case ID_READER_CARD_DATA: RunReaderCardData(); break;
    case ID_EXPORT_USER_TEXT: ExportUserText(); break;
    case ID_IMPORT_USER_TEXT: ImportUserText(); break;
    case ID_LIFT_FLOORS: OpenLiftFloors(); break;
    case ID_SAVE_USER_FILE_AS: SaveUserFileAs(); break;
    case ID_DOWNLOAD_NAMES_AND_DATES: DownloadNamesAndDates(); break;
    case ID_ACCESS_DOOR_REPORT: WriteAccessDoorReport(); break;
    case ID_DUPLICATE_REPORT: WriteDuplicateReport(); break;
    default: break;
  }
}

void CCardEdit::SaveUserFileAs() {
  if (!StoreCurrentUser()) return;
  FileChoice choice;
  choice.save = true;
  choice.defaultName = "*.usr";
  choice.defaultExtension = "usr";
  choice.wildcard = "User Cards Database(*.usr)|*.usr";
  const wxString path = ChooseFile(choice);
  if (path.empty()) return;
  wxBusyCursor wait;
  BusyProgress::Operation busy(*m_busy);
  m_editor.SaveUserFileAs(path);
}

wxString CCardEdit::ChooseFile(const FileChoice& choice) {
  return (m_context.chooseFile ? m_context.chooseFile : ChooseFileFn(&ChooseFileInDataFolder))(this, choice);
}

void CCardEdit::FindRelatedUsers() {
  UserFieldGroups groups;
  if (!ChooseFieldGroups(this, IDS_CARDEDIT_FIND_RELATED, m_editor, groups)) return;
  {
    wxBusyCursor wait;
    BusyProgress::Operation busy(*m_busy);
    bool failed = false;  // reported; the list shows the users found before
    ListFoundUsers(m_editor.FindRelatedUsers(groups, failed));
  }
  ShowCurrentUser();
}

void CCardEdit::FillUserRange() {
  UserFieldGroups groups;
  if (!ChooseFieldGroups(this, IDS_CARDEDIT_FILL_RANGE, m_editor, groups) || !StoreCurrentUser()) return;
  {
    wxBusyCursor wait;
    BusyProgress::Operation busy(*m_busy);
    m_editor.FillUserRange(groups);  // reports its own failure
  }
  // The current user may lie in the range.
  ShowCurrentUser();
  RefreshUserList();
  // The range's users may have become active or inactive.
  ShowActiveUserCount();
}

void CCardEdit::RunReaderCardData() {
  if (!m_context.link || !m_context.table) return;
  ShowActiveUserCount();
  // A transfer of a reader's card memory lists the users it transferred, each as it goes.
  bool listing = false;
  // The command the dialog started; none when it was cancelled or the form stopped it.
  std::optional<CardDataRequest> started;
  bool finished = false;
  // Whether the command transferred the current user (a read then brought him back).
  bool tookCurrent = false;
  {
    BusyProgress::Operation busy(*m_busy);
    const auto start = [this, &listing, &started](const CardDataRequest& request) {
      if (ReaderCardTransfer::Serves(request.kind)) {
        // A write takes the form first and does not start when the form cannot be read.
        if (!request.read && !ReadAddressFromForm()) return false;
        listing = true;
        FillUserList({});
      }
      started = request;
      return true;
    };
    const auto transferred = [this, &listing, &tookCurrent](uint32_t address, const UserRecord& user, int) {
      if (int64_t(address) == m_editor.Address()) tookCurrent = true;
      if (listing)
        m_userList->AppendRow(
            MakeUserListRow(int(address), user, m_editor.DepartmentList(), m_context.editor.abaNumber()));
      m_busy->Tick();
    };
    finished = RunCardDataWindowCommand(this, MakeDownloadContext(), uint32_t(m_editor.UserCount()),
                                        m_editor.Address(), m_editor.RangeStart(), m_editor.RangeEnd(),
                                        m_editor.CardDataKind(), transferred,
                                        [this](std::span<const uint16_t> sites) { m_editor.TakeReaderSites(sites); },
                                        start);
  }
  if (!started) return;
  // The form shows the current user afresh when a read brought him back from the
  // controller, and after a controller's own table was written (kinds 4 to 6); a write
  // into a reader's card memory, and a read that ended before it reached him (or no kind
  // at all), leave the form as the operator left it.
  const bool readCurrent = started->read && tookCurrent;
  const bool wroteTable = !started->read && !ReaderCardTransfer::Serves(started->kind) && finished;
  if (readCurrent || wroteTable) ShowCurrentUser();
  if (!listing) RefreshUserList();
  ShowActiveUserCount();
}

bool CCardEdit::ReadAddressFromForm() {
  long typed = 0;
  if (m_address->GetValue().ToLong(&typed) && typed >= 0 && typed < m_editor.UserCount()) return true;
  AfxMessageBox(wxString::Format("Please enter an integer between 0 and %d.", m_editor.UserCount() - 1),
                MB_OK | MB_ICONWARNING);
  m_address->SetFocus();
  return false;
}

void CCardEdit::ExportUserText() {
  const CardTextLayout layout = LoadCardTextLayout(AppProfile());
  FileChoice choice;
  choice.save = true;
  choice.defaultName = "UserCard Info";
  choice.defaultExtension = "txt";
  choice.wildcard = "User TextFile or whitelist(*.txt)|*.txt|Plate MX625V02(*.json)|*.json";
  wxString path;
  if (m_context.chooseFile) {
    path = m_context.chooseFile(this, choice);
  } else {
    // The dialog starts in the card text file's folder.
    path = widgets::ChooseSaveFile(this, {layout.exportFolder.Left(259), choice.defaultName, choice.wildcard,
                                          {"txt", "json"}});
  }
  if (path.empty()) return;
  wxString error;
  if (!ExportUserTextFile(path, error)) AfxMessageBox(error, MB_OK | MB_ICONERROR);
}

bool CCardEdit::ExportUserTextFile(const wxString& path, wxString& error) {
  const CardTextLayout layout = LoadCardTextLayout(AppProfile());
  wxBusyCursor wait;
  BusyProgress::Operation busy(*m_busy);
  return m_editor.ExportUserText(layout, path, -1, error);
}

void CCardEdit::ImportUserText() {
  FileChoice choice;
  choice.defaultName = "*.txt";
  choice.defaultExtension = "txt";
  choice.wildcard = "Text File of Card Data(*.txt)|*.txt";
  const wxString path = ChooseFile(choice);
  if (path.empty()) return;
  const CardTextImportResult result = ImportUserTextFile(path);
  if (!result.opened) {
    AfxMessageBox(result.failure, MB_OK | MB_ICONERROR);
    return;
  }
  const wxString report = ImportReport(result);
  if (!report.empty())
    AfxMessageBox(wxString::Format("%d users were imported from %s.\n", result.usersStored, path) + report,
                  MB_OK | MB_ICONWARNING);
}

CardTextImportResult CCardEdit::ImportUserTextFile(const wxString& path) {
  // The own door-set window would show a set the import may replace.
  CloseDoorGroupSetWindow();
  const CardTextLayout layout = LoadCardTextLayout(AppProfile());
  ImportedUserDownload download;
  if (layout.importDownload && m_context.link && m_context.table)
    download = DownloadToSelectedNodes(MakeDownloadContext(), m_editor.NodeSelection(), uint32_t(m_editor.UserCount()));
  CardTextImportResult result;
  {
    wxBusyCursor wait;
    BusyProgress::Operation busy(*m_busy);
    result = m_editor.ImportUserText(layout, path, std::move(download));
  }
  if (!result.opened) return result;
  // New department and duty names joined the lists.
  FillNameList(*m_department, m_editor.DepartmentList(), kDepartmentCount);
  FillNameList(*m_department2, m_editor.SecondDepartmentList(), kDepartmentCount);
  FillNameList(*m_duty, m_editor.DutyList(), kDutyCount);
  ShowActiveUserCount();
  ShowCurrentUser();
  RefreshUserList();
  return result;
}

void CCardEdit::OpenLiftFloors() {
  if (!m_context.link || !m_context.table) return;
  const ChooseFileFn chooseFile = m_context.chooseFile ? m_context.chooseFile : ChooseFileFn(&ChooseFileInDataFolder);
  if (AppProfile().GetProfileInt("Settings", "MULTI_LIFT", 1) == 1) {
    UserFloorAreaContext context;
    context.store = m_context.editor.store;
    context.link = m_context.link;
    context.table = m_context.table;
    context.userCount = InstallationUsers(*m_context.editor.store);
    context.user = m_editor.Address();
    context.chooseFile = chooseFile;
    context.help = m_context.liftFloorsHelp;
    RunLiftFloorsPerLift(this, std::move(context));
    return;
  }
  UserFloorContext context;
  context.store = m_context.editor.store;
  context.link = m_context.link;
  context.table = m_context.table;
  context.profile = &AppProfile();
  context.maxUsers = InstallationUsers(*m_context.editor.store);
  context.abaNumber = m_context.editor.abaNumber();
  context.dataFolder = AppProfile().GetProfileString("Files", "Path", wxString());
  context.areaNames = AskAreaNames(m_context.areaNames);
  context.chooseFile = chooseFile;
  CDlgUserFloor dialog(this, std::move(context));
  dialog.ShowModal();
}

void CCardEdit::DownloadNamesAndDates() {
  if (!m_context.link || !m_context.table) return;
  ShowActiveUserCount();
  wxBusyCursor wait;
  BusyProgress::Operation busy(*m_busy);
  m_editor.DownloadNamesAndDates(MakeDownloadContext());
}

void CCardEdit::WriteAccessDoorReport() {
  if (!m_context.chooseAccessDoorReport) return;
  m_editor.SaveDepartmentNames();
  m_editor.SaveSecondDepartmentNames();
  AccessDoorReportRequest request;
  if (!m_context.chooseAccessDoorReport(this, request)) return;
  if (request.kind == AccessDoorReportRequest::kArea) {
    request.compareWithController = [this, &request](int address) {
      if (!m_context.link || !m_context.table) return wxString(" Unknow / Failed");
      const uint8_t family = m_context.table->area[request.area].NetFamily[request.door];
      return CompareUserWithController(*m_context.editor.store, *m_context.editor.conn, *m_context.link, family,
                                       request.area, request.door, address);
    };
  }
  request.tick = [this] { m_busy->Tick(); };
  const wxString path = AccessDoorReportPath();
  {
    wxBusyCursor wait;
    BusyProgress::Operation busy(*m_busy);
    if (!vigil::WriteAccessDoorReport(*m_context.editor.store, *m_context.editor.conn, m_editor.DepartmentList(),
                                      request, path))
      return;
  }
  OpenReport(path);
  CloseDoorGroupSetWindow();
}

void CCardEdit::WriteDuplicateReport() {
  std::vector<ListedUser> listed;
  const wxString path = DuplicateReportPath();
  int count = 0;
  bool written = false;
  {
    wxBusyCursor wait;
    BusyProgress::Operation busy(*m_busy);
    count = ReportDuplicateUsers(*m_context.editor.store, *m_context.editor.conn, m_editor.UserCount(), path,
                                 m_context.editor.abaNumber(), listed, written, [this] { m_busy->Tick(); });
  }
  // The list shows the users found, also when their report could not be written (and
  // none when the users could not be read).
  std::vector<UserListRow> rows;
  for (const ListedUser& user : listed)
    rows.push_back(MakeUserListRow(user.address, user.record, m_editor.DepartmentList(), m_context.editor.abaNumber()));
  FillUserList(std::move(rows));
  if (count < 0) return;  // reported
  // An empty report, or one that was not written, is not opened.
  if (count > 0 && written) OpenReport(path);
  AfxMessageBox(count > 0 ? LoadResString(10285) : wxString("All Records is OK !"),
                MB_OK | (count > 0 ? MB_ICONWARNING : MB_ICONINFORMATION));
}

// A viewer that cannot start is told with the system's text of its error, captioned
// with the command line that was tried.
void CCardEdit::OpenReport(const wxString& path) {
  int error = 0;
  const bool opened =
      m_context.openTextFile ? m_context.openTextFile(path, error) : widgets::OpenInTextEditor(path, &error);
  if (!opened) ShowSystemErrorMessage(error, widgets::TextEditorCommandLine(path));
}

}  // namespace vigil
