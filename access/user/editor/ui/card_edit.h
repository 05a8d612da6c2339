#pragma once
// The user and card editor window: one user on a form (card, access mode and options,
// time zone, door group, level, departments, duty, PIN, texts, dates and, in SQL mode,
// the notification token) with his photo, the address with its spin, the list of ten
// users around the current one, the save, download and QR-code buttons, the lock and
// auto-load boxes. A stored user is downloaded to the controllers ticked for download;
// an open salary window follows the current user and its form is stored with him; the
// desk card reader, when there is one, gives each card it reads to the current user
// and moves on to the next address. Enter does nothing; Esc and the close button write
// the changed department names and the site file and send EVT_CARDEDIT_CLOSED to the
// main window, which destroys the editor.
#include "access/common/access_tool_window.h"
#include "access/user/editor/access_door_report.h"
#include "access/user/desk_reader/desk_reader.h"
#include "access/user/doorset/user_door_set.h"
#include "access/user/editor/ui/busy_progress.h"
#include "access/user/editor/ui/gauge_download_progress.h"
#include "access/user/editor/ui/user_list_ctrl.h"
#include "access/user/editor/user_editor.h"
#include "access/user/photo/user_qr_code.h"
#include "widgets/item_tip.h"

#include <wx/dialog.h>
#include <wx/weakref.h>

#include <memory>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxDatePickerCtrl;
class wxListEvent;
class wxSpinButton;
class wxSpinEvent;
class wxTextCtrl;

namespace vigil {

namespace widgets {
class COXBitmapButton;
class COXStatic;
class ProgressBar;
}

wxDECLARE_EVENT(EVT_CARDEDIT_CLOSED, wxCommandEvent);

class CDlgUserDoorGroupSet;

struct CardEditContext {
  UserEditorContext editor;
  // The operator's level reaches entry 2 of the access table: the tool menu and the
  // clear button (which also need the edit level of `editor`). Read at each use.
  CurrentValue<bool> canUseTools = true;
  // The area names of the network table as it is when asked (it is loaded again by a
  // connect and by some tools); empty: blank names.
  AreaNamesFn areaNames;
  ToolHelpLinks help;
  // The links of the per-lift floor editor that the lift command opens.
  ToolHelpLinks liftFloorsHelp;
  // Receives EVT_CARDEDIT_CLOSED; without one the editor destroys itself.
  wxWindow* mainWindow = nullptr;
  // The server link and the network table of the user download; without them a stored
  // user is not downloaded.
  CJsonClient* link = nullptr;
  const AreaNodeTable* table = nullptr;
  // Loads the network table from the server into `table`, with its progress window,
  // telling a failure itself; the opening runs it first, so that a controller added or
  // polled since the last load is downloaded to. Empty: the table is taken as it is.
  std::function<void()> loadNetwork;
  // The desk card reader library (a dlopen handle); null: no desk reader.
  void* deskReaderLibrary = nullptr;
  // The QR code's mail (the application's SendMail) and the choice of a photo file
  // (empty: a file dialog in the data folder).
  SendMailFn sendMail;
  ChooseFileFn chooseFile;
  // The choice of the users' access-door report (its options dialog); false: cancelled.
  // Empty: the tool menu has no such report.
  std::function<bool(wxWindow* parent, AccessDoorReportRequest& request)> chooseAccessDoorReport;
  // Shows a text report; empty: the operator's text editor. False when it could not,
  // with the system's error number in `error`.
  std::function<bool(const wxString& path, int& error)> openTextFile;
  // The attendance part's salary window, when one is open, shows the current user and
  // its form is stored with him; empty: there is no such window.
  std::function<void(int address)> showUserInSalaryWindow;
  std::function<void()> storeSalaryWindowForm;
  // The clock of the progress bar's redraws while a long operation runs; empty: the
  // steady clock.
  BusyProgress::Clock repaintClock;
};

class CUserPhotoFrame;

class CCardEdit : public wxDialog {
 public:
  static constexpr int IDD = 30724;
  static constexpr uint32_t IDS_TITLE = 10290;
  // The buttons' tips.
  static constexpr uint32_t IDS_TIP_SAVE = 10310;
  static constexpr uint32_t IDS_TIP_TOOLS = 10381;
  static constexpr uint32_t IDS_TIP_CLOSE = 10382;
  static constexpr uint32_t IDS_TIP_DOWNLOAD = 10383;
  static constexpr uint32_t IDS_TIP_SEARCH = 10384;
  static constexpr uint32_t IDS_TIP_CLEAR = 10385;
  // The buttons' icons.
  static constexpr int kIconSave = 1065, kIconTools = 1040, kIconDownload = 1067, kIconClose = 1050,
                       kIconSearch = 1064, kIconClear = 1687, kIconQrCode = 1749;
  enum ControlId {
    IDC_ADDRESS = 1094, IDC_ADDRESS_SPIN = 1305, IDC_SITE = 1093, IDC_CODE = 1095, IDC_ACCESS_MODE = 1954,
    IDC_PATROL = 1085, IDC_FINGER_ONLY = 1087, IDC_CARD_ONLY = 1086, IDC_VALIDITY = 1266, IDC_OWN_PIN = 1332,
    IDC_ONE_IN_ONE_OUT = 1082, IDC_TIME_ZONE = 1193, IDC_DOOR_GROUP = 1195, IDC_LEVEL = 1191,
    IDC_DEPARTMENT = 1203, IDC_DEPARTMENT2 = 1204, IDC_DUTY = 1177, IDC_GENDER = 1898, IDC_PIN = 1331,
    IDC_NAME = 1262, IDC_ALIAS = 1265, IDC_EMPLOY_ID = 1263, IDC_CITIZEN_ID = 1267, IDC_CAR_PLATE = 1264,
    IDC_TEL1 = 1887, IDC_TEL2 = 1888, IDC_EMAIL = 1886, IDC_POST_ADDRESS = 1885, IDC_END_DATE = 1840,
    IDC_BEGIN_DATE = 1839, IDC_BIRTHDAY = 1841, IDC_TOKEN = 1889, IDC_PACKAGE = 1333, IDC_STICKER = 1334,
    IDC_USER_LIST = 1351, IDC_PROGRESS = 1352, IDC_ACTIVE_USERS = 2042, IDC_SAVE = 1304, IDC_LOCK = 2041,
    IDC_AUTO_LOAD_CARD = 2091, IDC_DOWNLOAD = 1084, IDC_QR_CODE = 1902, IDC_TOOLS = 1083, IDC_SEARCH = 1900,
    IDC_CLEAR = 1901, IDC_SEARCH_TEXT = 1899,
  };
  // The commands of the tool menu.
  enum ToolCommand {
    ID_FIND_RELATED_USERS = 33035, ID_FILL_USER_RANGE = 33036, ID_READER_CARD_DATA = 33038,
    ID_EXPORT_USER_TEXT = 33040, ID_SAVE_USER_FILE_AS = 33041, ID_IMPORT_USER_TEXT = 33054, ID_LIFT_FLOORS = 33057,
    ID_DOWNLOAD_NAMES_AND_DATES = 33088, ID_ACCESS_DOOR_REPORT = 33094, ID_DUPLICATE_REPORT = 33095,
  };
  static constexpr int kOwnDoorSet = 255;

  explicit CCardEdit(CardEditContext context);
  ~CCardEdit() override;

  UserEditor& Editor() { return m_editor; }
  // The form shown from the current user, and the form as the operator left it.
  void ShowCurrentUser();
  UserForm ReadForm() const;
  // Stores the form as the current user; false (after the message) when refused.
  bool StoreCurrentUser();
  void RefreshUserList(int count = UserEditor::kListRows);
  void ShowActiveUserCount();
  // Reads the form or the list (and the active-user count) again when they show what
  // could not be read: when the database is back, when the editor is activated, and the
  // form before a store. True when it read them.
  bool ReadAgainIfUnread();

  // The entry points of the event view and the desk reader.
  void SelectUser(int address);
  void SelectNextUser();
  int FindUserByCard(uint16_t site, uint16_t code);
  bool SetCurrentUserCard(uint16_t tag48, uint16_t tag32, uint16_t site, uint16_t code, ZOdbcConnection& conn);
  // The number of users a controller of model `code` holds.
  int UserCapacityOfModel(int code) const { return m_editor.UserCapacityOfModel(code); }
  // Downloads the current user as he stands to the ticked controllers (the download
  // button; also after every store), failures to the download log.
  void DownloadCurrentUser();
  // The current user's alias and dates to one controller (see UserEditor).
  bool DownloadUserNameAndDates(int area, int node, bool bulk, bool logFailures);
  // Writes the current user's QR code file and mails it when the settings ask (a click
  // of button 1902); prints it (the click that ends a double click of that button).
  void WriteQrCodeFile();
  void PrintQrCode();
  CUserPhotoFrame* PhotoFrame() const { return m_photo; }
  // The tip that shows a user-list cell's whole text.
  const widgets::COXItemTip& UserListTip() const { return m_itemTip; }
  // Clears the current user after asking (button 1901).
  void ClearUser();
  // Lists the users that match the search text (button 1900); the current user stays.
  void SearchUsers();
  // Runs a command of the tool menu (button 1083).
  void RunToolCommand(int command);
  // The card text file's export (the layout's range) and import of a given file, with
  // the editor's name tables and download ticks, the editor then showing what an import
  // stored; what went wrong is told to the caller, not shown. The menu's commands and
  // the scheduled jobs, when this editor is open, run them.
  bool ExportUserTextFile(const wxString& path, wxString& error);
  CardTextImportResult ImportUserTextFile(const wxString& path);
  // Whether a desk card reader is read.
  bool HasDeskReader() const { return m_deskReader && m_deskReader->Running(); }
  bool Locked() const { return m_bLocked; }
  bool AutoLoadCard() const { return m_bAutoLoadCard; }

  // Opens the user's own door-set window while the door group is "Set", else closes it.
  void UpdateDoorGroupSetWindow();
  CDlgUserDoorGroupSet* DoorGroupSetWindow() const { return m_pDoorGroupSetWnd; }
  void CloseDoorGroupSetWindow();

 private:
  void BuildForm();
  // A bitmap button with its caption, icon and, unless `tip` is 0, its tip.
  widgets::COXBitmapButton* NewIconButton(int id, uint32_t caption, int icon, uint32_t tip);
  void OnQrCode(wxCommandEvent& event);
  void FillNameList(wxComboBox& list, const char16_t (*names)[32], int count);
  void WriteForm(const UserForm& form);
  void GoToAddress(int address);
  void OnSpin(wxSpinEvent& event);
  void OnAddressText(wxCommandEvent& event);
  void OnUserListActivated(wxListEvent& event);
  void OnNameListDropDown(wxCommandEvent& event);
  void OnNameListSelected(wxCommandEvent& event);
  void OnDoorGroupSelected(wxCommandEvent& event);
  void OnSave(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void OnCloseWindow(wxCloseEvent& event);
  void OnDownloadCard(wxCommandEvent& event);
  void OnToolMenu(wxCommandEvent& event);
  void FillUserList(std::vector<UserListRow> rows);
  // Inside an operation: lists the users `found`, read a run at a time, the bar moving.
  void ListFoundUsers(const std::vector<int>& found);
  // The rows of the list that show `address` read anew from the store.
  void RefreshUserListRow(int address);
  void SaveUserFileAs();
  // The range commands, after the field-group dialog.
  void FindRelatedUsers();
  void FillUserRange();
  void RunReaderCardData();
  // The address as the form holds it; false after saying so when it is no address of
  // the editor (the form cannot be taken).
  bool ReadAddressFromForm();
  // The card text file: the export of the configured range to a chosen file, the import
  // of a chosen file (its users downloaded when the layout asks), the editor refreshed.
  void ExportUserText();
  void ImportUserText();
  // The lift floors: per lift ("Settings"/"MULTI_LIFT" 1, the default) or per user.
  void OpenLiftFloors();
  void DownloadNamesAndDates();
  void WriteAccessDoorReport();
  void WriteDuplicateReport();
  void OpenReport(const wxString& path);
  // The context's file choice, else a file dialog in the data folder.
  wxString ChooseFile(const FileChoice& choice);
  // Prints the QR code of user `address` on `printer` (none: the message).
  void PrintQrCodeOn(const wxString& printer, int address, const UserRecord& user);
  void StartDeskReader();
  void OnDeskCard(const DeskCard& card);
  DownloadContext MakeDownloadContext();

  CardEditContext m_context;
  UserEditor m_editor;
  int m_nDepIndex = 0;
  int m_nDep2Index = 0;
  int m_nDutyIndex = 0;
  bool m_bLocked = true;
  bool m_bAutoLoadCard = false;
  bool m_closing = false;
  wxWeakRef<CDlgUserDoorGroupSet> m_pDoorGroupSetWnd;

  wxTextCtrl* m_address = nullptr;
  wxSpinButton* m_spin = nullptr;
  wxTextCtrl *m_site = nullptr, *m_code = nullptr, *m_pin = nullptr;
  wxChoice *m_accessMode = nullptr, *m_timeZone = nullptr, *m_doorGroup = nullptr, *m_level = nullptr,
           *m_gender = nullptr;
  wxCheckBox *m_patrol = nullptr, *m_fingerOnly = nullptr, *m_cardOnly = nullptr, *m_validity = nullptr,
             *m_ownPin = nullptr, *m_oneInOneOut = nullptr, *m_lock = nullptr, *m_autoLoadCard = nullptr;
  wxComboBox *m_department = nullptr, *m_department2 = nullptr, *m_duty = nullptr;
  wxTextCtrl *m_name = nullptr, *m_alias = nullptr, *m_employId = nullptr, *m_citizenId = nullptr,
             *m_carPlate = nullptr, *m_tel1 = nullptr, *m_tel2 = nullptr, *m_email = nullptr,
             *m_postAddress = nullptr, *m_token = nullptr, *m_package = nullptr, *m_sticker = nullptr;
  wxDatePickerCtrl *m_endDate = nullptr, *m_beginDate = nullptr, *m_birthday = nullptr;
  UserListCtrl* m_userList = nullptr;
  widgets::ProgressBar* m_progress = nullptr;
  widgets::COXStatic* m_activeUsers = nullptr;
  widgets::COXItemTip m_itemTip;
  CUserPhotoFrame* m_photo = nullptr;
  widgets::COXBitmapButton* m_qrCode = nullptr;
  // The last press of the QR button was the second of a double click.
  bool m_qrDoubleClicked = false;
  // The prints under way: each runs the toolkit's loop below the editor's own code until
  // the printer has the page (a second print can start inside the first's loop); a close
  // asked for meanwhile waits for the last one's end.
  int m_printing = 0;
  bool m_closeAfterPrint = false;
  widgets::COXBitmapButton* m_tools = nullptr;
  wxTextCtrl* m_searchText = nullptr;
  std::unique_ptr<BusyProgress> m_busy;
  std::unique_ptr<GaugeDownloadProgress> m_downloadProgress;
  std::unique_ptr<DeskReader> m_deskReader;
  int m_backListener = 0;  // the connection's call when the database is back
};

}  // namespace vigil
