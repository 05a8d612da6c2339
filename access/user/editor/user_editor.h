#pragma once
// The user and card editor without its window: the current user and its address, the
// ten users listed around it, navigation, the store with its checks, the department and
// duty names the operator renames, the controllers ticked for download ("Download.Map")
// and the site table written to the site file at close. The window shows what this
// object holds and hands it what the operator typed.
#include "access/cardtext/card_text_import.h"
#include "access/user/editor/user_editor_commands.h"
#include "access/user/editor/user_form.h"
#include "access/user/editor/user_list_row.h"
#include "datastore/client_record_store.h"
#include "link/download/download_context.h"
#include "link/download/node_selection_map.h"
#include "platform/current_value.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <array>
#include <functional>
#include <span>
#include <vector>

namespace vigil {

struct UserEditorContext {
  CClientRecordStore* store = nullptr;
  ZOdbcConnection* conn = nullptr;
  // Read at each step that uses them: the system parameters, a login or the access
  // table change them while the editor is open.
  CurrentValue<bool> abaNumber = false;     // "Settings"/"ABA_NUM": the card number as one 32-bit number
  CurrentValue<bool> canEdit = true;        // the operator's level reaches entry 1 of the access table
  CurrentValue<bool> limitedCards = false;  // rights bit 7: only addresses 1 to 199
  // Appends an operator-log row (action 8001) with `text` for the current operator.
  std::function<bool(const wxString& text)> logPinChange;
  std::function<wxDateTime()> clock = [] { return wxDateTime::Now(); };
};

// The form control that a failed store puts the focus on.
enum class StoreFocus { kNone, kPin, kSite, kCode, kPackage, kSticker };

class UserEditor {
 public:
  static constexpr int kListRows = 10;
  static constexpr int kLimitedAddresses = 200;
  static constexpr int kDepartmentNameCut = 28;
  static constexpr size_t kSiteTableBytes = 3000;  // 250 entries
  static constexpr size_t kSiteEntryBytes = 12;
  static constexpr uint16_t kPinChangeAction = 8001;

  explicit UserEditor(UserEditorContext context);

  // Reads the name tables and "Download.Map" (created empty
  // when missing, read only with exactly 4,160 bytes); the current user is address 0.
  void Open();
  // Writes the department tables changed and not yet written, and the site file.
  // False when one of them could not be written (reported).
  bool Close();

  // The installation's users as the server reports them now (a reconnect or the
  // scheduled jobs' network load changes them while the editor is open).
  int UserCount() const { return m_context.store->m_nMaxUsers; }
  // Whether the form's card fields hold the card number as one 32-bit number: the
  // "ABA_NUM" setting when the current user was shown, the form the store reads them in.
  bool CardNumberAsOne() const { return m_cardNumberAsOne; }
  int Address() const { return m_nAddress; }
  const UserRecord& User() const { return m_user; }

  // Reads the current user (and its token in SQL mode) and gives its form; a user that
  // could not be read gives the blank record's form and leaves the form unread.
  UserForm ShowCurrentUser();
  // Whether the form, or the list around the current user, shows what could not be read
  // (the database out of reach): they are read again when the database is back.
  bool FormUnread() const { return m_formUnread; }
  bool ListUnread() const { return m_listUnread; }
  // Checks the form and stores it as the current user; false, after the message, with
  // nothing written, `focus` naming the control to correct. Once the operator and the
  // PIN have passed their checks, `storeOpenForms` stores the forms of the user's other
  // windows (the own door set).
  bool StoreCurrentUser(const UserForm& form, StoreFocus& focus,
                        const std::function<void()>& storeOpenForms = {});

  // A door group chosen on the form becomes byte 6 of the current user, not yet stored.
  void ChooseDoorGroup(int group) { m_user.doorGroup = uint8_t(group); }

  // The clear command: the current user becomes the empty record (end date 2099-01-01,
  // begin date and birthday 2000-01-01) and is written with an empty token. False when
  // it could not be written (reported).
  bool ClearCurrentUser();
  // Saves the user file and the department tables under `path`, then the duty names.
  bool SaveUserFileAs(const wxString& path);

  // The address range of the range commands (0 to 50 at first) and the controller kind
  // last chosen for the reader card data (0 at first).
  // Called once per user (or line) by the operations over many users, which hold up the
  // window's thread: the window keeps its progress drawn with it.
  void SetProgressTick(std::function<void()> tick) { m_tick = std::move(tick); }

  int& RangeStart() { return m_nRangeStart; }
  int& RangeEnd() { return m_nRangeEnd; }
  int& CardDataKind() { return m_nCardDataKind; }
  // The users of the range equal to the current user in every chosen group; `failed`
  // when they could not be read (reported).
  std::vector<int> FindRelatedUsers(const UserFieldGroups& groups, bool& failed);
  // Copies the chosen groups of the current user (as last stored) into the users of the
  // range, the range end cut to the last address. False when it did not finish (reported).
  bool FillUserRange(const UserFieldGroups& groups);

  // The card text file with the editor's name tables: the export of user `address`
  // (-1: the layout's export range), false with `error` when it failed; the import, whose
  // new department and duty names join the tables (written at once) and
  // whose stored users go to `download` when the layout asks for downloads.
  bool ExportUserText(const CardTextLayout& layout, const wxString& path, int address, wxString& error);
  CardTextImportResult ImportUserText(const CardTextLayout& layout, const wxString& path,
                                      ImportedUserDownload download);

  // The address a typed address text `typed` leads to: user 1 when it is negative or
  // not below the limit (200 for an operator limited to those, else the capacity).
  int TypedAddressTarget(long typed) const;
  // The address a spin position `position` leads to: past the last address wraps to 0,
  // below 0 to the last (199 for a limited operator).
  int SpinAddressTarget(long position) const;
  // Makes `address` current (nothing happens outside 0 to the capacity - 1).
  bool SelectAddress(int address);
  // The next address, 0 after the last.
  void SelectNextUser();
  // The ten users from the address before the current one (the last address before 0),
  // wrapping past the last address to 0; only they are read. Those that could not be
  // read are left out: reported, unless the database is out of reach, which its own
  // message told (the list is then unread).
  std::vector<UserListRow> UserListAround(int count = kListRows);
  // The list rows of the users at `addresses` (search results), in their order, the
  // users read by range; an address at or above the capacity gives the empty record's
  // row (a related-users search lists them), a negative one no row. `tick`, when given,
  // is called once per user read.
  std::vector<UserListRow> UserListOf(const std::vector<int>& addresses, const std::function<void()>& tick = {});

  // The first user from address 0 up whose card site and code are these, made current;
  // -1 when none (the current user stays).
  int FindUserByCard(uint16_t site, uint16_t code);
  // Puts the four card words into the current user and writes it on `conn` (the form
  // is not refreshed). The store's result.
  bool SetCurrentUserCard(uint16_t tag48, uint16_t tag32, uint16_t site, uint16_t code, ZOdbcConnection& conn);
  int ActiveUserCount();

  // Name tables: the editor's copies, written by the after-store steps and the close.
  const DepartmentNames& DepartmentList() const { return m_depNames; }
  const DepartmentNames& SecondDepartmentList() const { return m_dep2Names; }
  const DutyNames& DutyList() const { return m_dutyNames; }
  // A name typed into a department list renames the entry at `index` (cut to 28
  // characters); into the duty list, cut to the name field. False when it equals the
  // current name or the index has no entry.
  bool RenameDepartment(int index, const wxString& text);
  bool RenameSecondDepartment(int index, const wxString& text);
  bool RenameDuty(int index, const wxString& text);
  // Each writes its table; a table the store could not read at the opening (it told
  // so) is never written over the stored one: its renames stay in the editor. True then.
  bool SaveDepartmentNames();
  bool SaveSecondDepartmentNames();
  bool SaveDutyNames();
  // The after-store steps: the name tables changed since they were last written.
  bool SaveEditorTables();

  // The number of users a controller of model `code` (its low 8 bits) holds; the
  // installation's capacity for the models that hold every user.
  int UserCapacityOfModel(int code) const;
  // Downloads the current user as he stands to the controllers ticked for download (to
  // every polled one when none is, which then stay ticked), a line per controller in the
  // download log; the changed department names are written first. False when no
  // controller can be chosen (shown) or the current address is past the capacity.
  bool DownloadCurrentUser(const DownloadContext& context);
  // Before the immediate download of an operator limited to the first 200 addresses:
  // the current user (not stored) becomes valid from today to today. False for other
  // operators and addresses, with the user unchanged.
  bool LimitValidityToToday();
  // Stores the current user, then sends his alias and begin date to the ticked
  // controllers that keep them. False when he could not be stored (shown).
  bool DownloadNamesAndDates(const DownloadContext& context);
  // The current user's alias and dates to one controller; `bulk` marks a download of
  // aliases and dates on their own, `logFailures` writes a refused name frame to the
  // download log instead of asking. True when the controller took all of it.
  bool DownloadUserNameAndDates(const DownloadContext& context, int area, int node, bool bulk, bool logFailures);

  NodeSelectionMap& NodeSelection() { return m_nodeSelection; }
  std::array<uint8_t, kSiteTableBytes>& SiteTable() { return m_siteTable; }
  // A reader's site table, read by a write into its card memory: site code n becomes the
  // first 16-bit word (little-endian) of entry n of the editor's table, for the entries
  // the reader has; the other bytes of the entries stay.
  void TakeReaderSites(std::span<const uint16_t> sites);
  // The site file: "Files"/"UserCards" followed directly by "Site".
  static wxString SiteFilePath();
  static wxString NodeSelectionPath();

 private:
  UserListRow ListRowOf(int address, const UserRecord& user) const;
  bool CheckOperator() const;
  bool ReadCardNumber(const UserForm& form, StoreFocus& focus);
  void WriteFormIntoUser(const UserForm& form);
  void LogPinChange(uint32_t oldPin, uint32_t newPin);

  UserEditorContext m_context;
  int m_nAddress = 0;
  uint32_t m_shownPin = 0;
  bool m_cardNumberAsOne = false;
  UserRecord m_user{};
  LineTokenRecord m_lineToken{};
  DepartmentNames m_depNames{};
  DepartmentNames m_dep2Names{};
  DutyNames m_dutyNames{};
  bool m_bDepNamesChanged = false;
  bool m_bDep2NamesChanged = false;
  bool m_bDutyNamesChanged = false;
  // Whether each name table was read at the opening.
  bool m_depNamesRead = true;
  bool m_dep2NamesRead = true;
  bool m_dutyNamesRead = true;
  NodeSelectionMap m_nodeSelection;
  int m_nRangeStart = 0;
  int m_nRangeEnd = 50;
  int m_nCardDataKind = 0;
  std::array<uint8_t, kSiteTableBytes> m_siteTable{};
  std::function<void()> m_tick;
  bool m_formUnread = false;  // the current user could not be read
  bool m_listUnread = false;  // the list around him could not be read, the database away
};

}  // namespace vigil
