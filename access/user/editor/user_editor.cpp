/*
 * Keeps one current user, chosen by address, with his token, the name tables, the site table and
 * the download ticks, and moves them between the form, the record store and the controllers. Open
 * reads the tables first; ShowCurrentUser then loads the record that StoreCurrentUser copies,
 * overlays with the form and writes back, so a field the form does not set keeps its value.
 * Renamed entries are only marked, and the save methods write them later. Range commands, text
 * files and downloads are handed to other functions, which work on this same state.
 */
#include "access/user/editor/user_editor.h"

#include "access/cardtext/card_text_export.h"
#include "access/user/editor/user_editor_commands.h"

#include "datastore/files/record_file.h"
#include "datastore/user_record_reader.h"
#include "link/download/user/user_capacity.h"
#include "link/download/user/user_download.h"
#include "link/download/user/user_name_download.h"
#include "platform/beep.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/system_error.h"
#include "platform/text_cut.h"
#include "platform/typed_number.h"
#include "platform/utf16_field.h"
#include "resources/string_table.h"

#include <algorithm>
#include <map>

namespace vigil {

namespace {

constexpr uint32_t kOutOfRangeText = 10014;
constexpr size_t kTokenChars = 62;  // UTF-16 units of the token field that are kept

// The text with its trailing blanks and tabs removed.
wxString WithoutTrailingBlanks(const wxString& text) {
  wxString out = text;
  while (!out.empty() && (out.Last() == ' ' || out.Last() == '\t')) out.RemoveLast();
  return out;
}

// A signed 32-bit field (package and sticker): a text that is no number counts as 0; a
// number outside the field is none, never cut to its low 32 bits.
// A package or sticker number: text that is no number counts as 0; a number outside
// 0..65535, which the store's token columns hold, is refused before anything is stored
// (the store would otherwise refuse the token after the user was written).
std::optional<int32_t> TokenNumberValue(const wxString& text) {
  constexpr int64_t kMaxTokenNumber = 0xFFFF;
  if (!IsIntegerText(text)) return 0;
  const auto value = ReadTypedInteger(text, 0, kMaxTokenNumber);
  if (!value) return std::nullopt;
  return int32_t(*value);
}

// The text is compared after the cut, so a difference beyond the cut counts as no change. The mark
// is only set here, never cleared; the save methods clear it once the table is written.
bool RenameEntry(char16_t (&slot)[32], const wxString& text, size_t cut, bool& changed) {
  const wxString name = CutToUtf16Units(text, cut);
  if (name == LoadU16Field(slot)) return false;
  StoreU16Field(slot, name);
  changed = true;
  return true;
}

}  // namespace

UserEditor::UserEditor(UserEditorContext context) : m_context(std::move(context)) {}

// An empty setting gives an empty path, which Close takes as having no file to write. Otherwise
// the word is appended to the setting as it stands: "/data/User" gives "/data/UserSite".
wxString UserEditor::SiteFilePath() {
  const wxString userFile = AppProfile().GetProfileString("Files", "UserCards", wxString());
  return userFile.empty() ? wxString() : userFile + "Site";
}

wxString UserEditor::NodeSelectionPath() {
  return AppProfile().GetProfileString("Files", "Path", wxString()) + "Download.Map";
}

void UserEditor::Open() {
  CClientRecordStore& store = *m_context.store;
  // Only the number is set here; the record of user 0 is not in memory until ShowCurrentUser reads
  // it.
  m_nAddress = 0;
  // The readers report their own failures; the lists then hold what they could read,
  // which is shown but never written over the stored list.
  m_depNamesRead = store.ReadDepartments(m_depNames);
  m_dep2NamesRead = store.ReadSecondDepartments(m_dep2Names);
  m_dutyNamesRead = store.ReadDutyNames(m_dutyNames);
  wxString error;
  if (!m_nodeSelection.Load(NodeSelectionPath(), error))
    AfxMessageBox("No controller is ticked for download.\n" + error, MB_OK | MB_ICONERROR);
}

bool UserEditor::Close() {
  bool written = SaveDepartmentNames();
  // The call stands left of the && so that the second table is written even when the first one
  // failed.
  written = SaveSecondDepartmentNames() && written;
  const wxString path = SiteFilePath();
  if (path.empty()) {
    AfxMessageBox("The site file was not written: no user file is set (\"Files\"/\"UserCards\").",
                  MB_OK | MB_ICONERROR);
    return false;
  }
  if (const int failed = ReplaceFileContent(path, m_siteTable.data(), m_siteTable.size())) {
    ShowSystemErrorMessage(failed, path);
    return false;
  }
  return written;
}

void UserEditor::TakeReaderSites(std::span<const uint16_t> sites) {
  // Site 0x1234 goes in as 0x34, then 0x12. The loop stops at the last entry that fits whole, so
  // surplus sites are dropped, and entries past the given ones keep their bytes.
  for (size_t n = 0; n < sites.size() && (n + 1) * kSiteEntryBytes <= m_siteTable.size(); ++n) {
    m_siteTable[n * kSiteEntryBytes] = uint8_t(sites[n] & 0xFF);
    m_siteTable[n * kSiteEntryBytes + 1] = uint8_t(sites[n] >> 8);
  }
}

UserForm UserEditor::ShowCurrentUser() {
  CClientRecordStore& store = *m_context.store;
  m_formUnread = !store.ReadUserRecord(*m_context.conn, m_nAddress, m_user);
  m_lineToken = {};
  // A token that cannot be read leaves the form unread too: its empty token fields are
  // never stored over the user's token. A user who could not be read is not asked again.
  if (!m_formUnread && store.m_bDbMode && !store.ReadUserLineToken(*m_context.conn, m_nAddress, m_lineToken))
    m_formUnread = true;
  // Kept so that the next store can tell whether the PIN was changed and log the old one beside
  // the new.
  m_shownPin = ShownPin(m_user);
  // The setting is taken once, with the form: StoreCurrentUser must read the code field in the way
  // it was shown, even if the setting changes in between.
  m_cardNumberAsOne = m_context.abaNumber();
  return ShowUserOnForm(m_user, m_lineToken, m_cardNumberAsOne, m_context.canEdit());
}

// Tells the operator the reason itself, so a caller just gives up on false. The address is tested
// again here because the user count is asked for anew and may differ from the one it was chosen
// under.
bool UserEditor::CheckOperator() const {
  if (!m_context.canEdit()) {
    AfxMessageBox("The Operator without edit priority !", MB_OK | MB_ICONERROR);
    return false;
  }
  if (m_context.limitedCards() && m_nAddress >= kLimitedAddresses) {
    AfxMessageBox("The User Range must under 200, please !", MB_OK | MB_ICONERROR);
    return false;
  }
  if (m_nAddress < 0 || m_nAddress >= UserCount()) {
    AfxMessageBox(wxString::Format("The User Range must under %d, please !", UserCount()), MB_OK | MB_ICONERROR);
    return false;
  }
  return true;
}

// Works on a copy until the checks have passed: a refusal up to there leaves m_user as it was and
// names in focus the field to return to, or kNone when no single field is to blame. Once the copy
// is assigned to m_user, the record in memory is the new one even if the write then fails.
bool UserEditor::StoreCurrentUser(const UserForm& form, StoreFocus& focus,
                                  const std::function<void()>& storeOpenForms) {
  focus = StoreFocus::kNone;
  if (!CheckOperator()) return false;

  // Text that is not a number counts as 0; a number past the limit is refused.
  uint64_t pin = 0;
  const wxString pinText = NumberFieldText(form.pin);
  // Parsing fails for words and for digits too long to hold. Digits alone become the largest
  // value, so that the limit test below refuses them; "abc" or an empty field becomes 0.
  if (!ParseUnsignedText(pinText, pin)) {
    const bool digitsOnly = !pinText.empty() && pinText.find_first_not_of("0123456789") == wxString::npos;
    pin = digitsOnly ? UINT64_MAX : 0;
  }
  if (pin > kMaxPin) {
    AfxMessageBox(LoadResString(kOutOfRangeText), MB_OK | MB_ICONERROR);
    focus = StoreFocus::kPin;
    return false;
  }
  // The line-token numbers are checked before anything is stored.
  std::optional<int32_t> package = 0, sticker = 0;
  if (m_context.store->m_bDbMode) {
    package = TokenNumberValue(form.packageId);
    sticker = TokenNumberValue(form.stickerId);
    if (!package || !sticker) {
      AfxMessageBox(LoadResString(kOutOfRangeText), MB_OK | MB_ICONERROR);
      // With both numbers out of range the package field gets the focus; the sticker gets it only
      // when the package is good.
      focus = package ? StoreFocus::kSticker : StoreFocus::kPackage;
      return false;
    }
  }
  // Called before m_user is copied, so whatever the open forms change in it goes into the stored
  // record instead of being overwritten by an older copy.
  if (storeOpenForms) storeOpenForms();

  UserRecord rec = m_user;
  // The access mode takes bits 6 and 7 and each box has a bit of its own; 0x02 stays 0. Mode 2
  // with patrol and own PIN gives 0x80 + 0x20 + 0x01 = 0xA1.
  rec.accMode = uint8_t((form.accessMode & 3) << 6 | (form.patrol ? 0x20 : 0) | (form.fingerOnly ? 0x10 : 0) |
                        (form.cardOnly ? 0x08 : 0) | (form.validity ? 0x04 : 0) | (form.ownPin ? 0x01 : 0));
  rec.accFlags2 = form.oneInOneOut ? 1 : 0;

  // The card number: bits 0-15 the code; bits 16-31 the site, typed apart unless the
  // number is one 32-bit value. Bits 32-63 are cleared.
  uint64_t card = 0;
  const wxString codeText = NumberFieldText(form.code);
  if (!codeText.empty() && !ParseUnsignedText(codeText, card)) {
    const bool digitsOnly = codeText.find_first_not_of("0123456789") == wxString::npos;
    // Unparsable digits are a number too large and are refused, as is unparsable text of more than
    // 59 characters. Shorter text that is no number counts as card 0.
    if (digitsOnly || form.code.length() > 59) {
      AfxMessageBox(LoadResString(kOutOfRangeText), MB_OK | MB_ICONERROR);
      focus = StoreFocus::kCode;
      return false;
    }
    card = 0;
  }
  // A number wider than the field is refused, never cut to its low bits.
  const uint64_t widest = m_cardNumberAsOne ? 0xFFFFFFFFu : 0xFFFFu;
  if (card > widest) {
    AfxMessageBox(m_cardNumberAsOne ? wxString("The card number holds 0 to 4294967295.")
                                      : wxString("The card code holds 0 to 65535; the site is typed in its own field."),
                  MB_OK | MB_ICONERROR);
    focus = StoreFocus::kCode;
    return false;
  }
  uint64_t site = 0;
  if (m_cardNumberAsOne) {
    // The one number carries both parts: 305419896 is 0x12345678, so the site is 0x1234 (4660) and
    // the code 0x5678 (22136).
    site = (card >> 16) & 0xFFFF;
  } else {
    // Code 0 is accepted only with access mode 0; in the other modes the user needs a card code.
    // The test applies only when site and code are typed apart.
    if (form.accessMode != 0 && (card & 0xFFFF) == 0) {
      AfxMessageBox("(*)" + LoadResString(kOutOfRangeText), MB_OK | MB_ICONERROR);
      focus = StoreFocus::kCode;
      return false;
    }
    const wxString siteText = NumberFieldText(form.site);
    if (!siteText.empty() && ParseUnsignedText(siteText, site) && site > 0xFFFF) {
      AfxMessageBox(LoadResString(kOutOfRangeText), MB_OK | MB_ICONERROR);
      focus = StoreFocus::kSite;
      return false;
    }
  }
  rec.tag1 = uint16_t(site);
  rec.tag0 = uint16_t(card & 0xFFFF);
  rec.tag2 = 0;
  rec.tag3 = 0;

  const int other = m_context.store->FindUserByTag(m_nAddress, rec);
  // The users could not be searched for the card (told): nothing is stored unchecked.
  if (other == CClientRecordStore::kUserSearchFailed) return false;
  if (other >= 0) {
    AfxMessageBox(wxString::Format("Same Card UID with %d", other), MB_OK | MB_ICONERROR);
    return false;
  }

  rec.pinCode = uint32_t(pin);
  // The low 16 bits of the PIN are held a second time, so the two fields have to be set together.
  rec.pinLow = uint16_t(pin & 0xFFFF);
  const wxDateTime now = m_context.clock();
  const int month = int(now.GetMonth()) + 1;
  // Each month counts as 31 days, so the number puts dates in order but does not measure the days
  // between them: 29 February 2024 gives 752988 and 1 March 2024 gives 752991.
  rec.reserved132 = uint32_t((month + now.GetYear() * 12) * 31 + now.GetDay() - 31);
  // Seconds since midnight: 13:05:09 gives 46800 + 300 + 9 = 47109.
  rec.reserved136 = uint32_t(now.GetHour() * 3600 + now.GetMinute() * 60 + now.GetSecond());

  m_user = rec;
  // This writes into m_user, not into the copy, so it must follow the assignment above; run
  // earlier, its fields would be overwritten.
  WriteFormIntoUser(form);

  CClientRecordStore& store = *m_context.store;
  if (!store.WriteUserRecord(*m_context.conn, m_nAddress, m_user)) return false;
  if (store.m_bDbMode) {
    StoreU16Field(m_lineToken.token, CutToUtf16Units(form.token, kTokenChars));
    m_lineToken.packageId = *package;
    m_lineToken.stickerId = *sticker;
    // The user record is already stored at this point, so false here means that the token alone
    // was not written.
    if (!store.WriteUserLineToken(*m_context.conn, m_nAddress, m_lineToken)) return false;
  }
  // Logged once the new PIN is stored.
  if (uint32_t(pin) != m_shownPin) LogPinChange(m_shownPin, uint32_t(pin));
  m_shownPin = uint32_t(pin);
  // A table that cannot be written does not fail the store: its mark stays set and the next save
  // tries again.
  SaveEditorTables();
  return true;
}

void UserEditor::WriteFormIntoUser(const UserForm& form) {
  UserRecord& rec = m_user;
  rec.timeZone = uint8_t(form.timeZone);
  rec.doorGroup = uint8_t(form.doorGroup);
  rec.accLevel = uint8_t(form.level);
  const int dep = form.depIndex & 0x3FF, dep2 = form.dep2Index & 0x3FF;
  rec.dep1 = uint8_t(dep & 0xFF);
  rec.dep2 = uint8_t(dep2 & 0xFF);
  // A department index has 10 bits: the low 8 go into a byte of their own, the upper two into this
  // byte, bits 6-7 for the first department and 4-5 for the second. Departments 600 and 300 give
  // dep1 = 88, dep2 = 44 and 0x80 + 0x10 = 0x90 here. The low four bits are kept.
  rec.gender = uint8_t((rec.gender & 0x0F) | (dep >> 8) << 6 | (dep2 >> 8) << 4);
  // A typed name renames the shared table entry, so it changes for every user of that department,
  // not just for this one.
  if (form.typedDep) RenameDepartment(dep, *form.typedDep);
  if (form.typedDep2) RenameSecondDepartment(dep2, *form.typedDep2);
  // The index is passed unclamped: one outside the table renames nothing, whereas the clamp below
  // would turn it into the first or last duty and rename that.
  if (form.typedDuty) RenameDuty(form.dutyIndex, *form.typedDuty);
  rec.dutyGroup = uint8_t(std::clamp(form.dutyIndex, 0, kLastDuty));

  rec.endYear = uint16_t(form.end.year);
  rec.endMonth = uint8_t(form.end.month);
  rec.endDay = uint8_t(form.end.day);
  rec.beginYear = uint16_t(form.begin.year);
  rec.beginMonth = uint8_t(form.begin.month);
  rec.beginDay = uint8_t(form.begin.day);
  rec.birthYear = uint16_t(form.birthday.year);
  rec.birthMonth = uint8_t(form.birthday.month);
  rec.birthDay = uint8_t(form.birthday.day);

  // Each text is cut to its field, the terminator kept, so no text reaches the next field.
  StoreU16Field(rec.name, WithoutTrailingBlanks(CutToUtf16Units(form.name, 62)));
  StoreU16Field(rec.alias, CutToUtf16Units(form.alias, 18));
  StoreU16Field(rec.employId, CutToUtf16Units(form.employId, 18));
  StoreU16Field(rec.citizenId, CutToUtf16Units(form.citizenId, 18));
  StoreU16Field(rec.carPlate, CutToUtf16Units(form.carPlate, kMaxCarPlateChars));
  StoreU16Field(rec.tel1, CutToUtf16Units(form.tel1, 17));
  StoreU16Field(rec.tel2, CutToUtf16Units(form.tel2, 17));
  StoreU16Field(rec.email, CutToUtf16Units(form.email, 37));
  StoreU16Field(rec.postAddress, CutToUtf16Units(form.postAddress, 57));
  // A negative choice leaves the stored gender alone. Only the two lowest bits are replaced,
  // because the upper four hold the department bits set above.
  if (form.gender >= 0) rec.gender = uint8_t((rec.gender & ~0x03) | (form.gender & 0x03));
}

void UserEditor::LogPinChange(uint32_t oldPin, uint32_t newPin) {
  if (!m_context.logPinChange) return;
  m_context.logPinChange(
      wxString::Format("Change PIN Code of user:%04d form %04u to %04u.", m_nAddress, oldPin, newPin));
}

// Empties the record in memory and in the store, but not the form. m_shownPin still holds the
// earlier PIN, so ShowCurrentUser has to run before the next store.
bool UserEditor::ClearCurrentUser() {
  m_user = UserRecord{};
  // The dates are set by hand because the zeroed record would hold month 0 and day 0, which are no
  // calendar date.
  m_user.endYear = 2099, m_user.endMonth = 1, m_user.endDay = 1;
  m_user.beginYear = 2000, m_user.beginMonth = 1, m_user.beginDay = 1;
  m_user.birthYear = 2000, m_user.birthMonth = 1, m_user.birthDay = 1;
  m_lineToken = {};
  CClientRecordStore& store = *m_context.store;
  if (!store.WriteUserRecord(*m_context.conn, m_nAddress, m_user)) return false;
  // Outside SQL mode there is no token to write, which counts as success.
  return !store.m_bDbMode || store.WriteUserLineToken(*m_context.conn, m_nAddress, m_lineToken);
}

bool UserEditor::SaveUserFileAs(const wxString& path) {
  // The namespace must be named: inside the class the bare name finds this method, not the
  // function that does the work. The same holds for the other calls written this way.
  if (!vigil::SaveUserFileAs(*m_context.store, *m_context.conn, path, m_depNames, m_dep2Names, m_tick)) return false;
  // The department names renamed in the editor stay due for the running tables, which
  // the copy does not write.
  return SaveDutyNames();
}

// The pattern is the record in memory, so what is typed on the form but not yet stored plays no
// part in the search.
std::vector<int> UserEditor::FindRelatedUsers(const UserFieldGroups& groups, bool& failed) {
  return vigil::FindRelatedUsers(*m_context.store, *m_context.conn, m_nRangeStart, m_nRangeEnd, m_user, groups,
                                 failed, m_tick);
}

bool UserEditor::FillUserRange(const UserFieldGroups& groups) {
  return vigil::FillUserRange(*m_context.store, *m_context.conn, m_nRangeStart, m_nRangeEnd, UserCount(), m_user,
                              groups, m_tick);
}

bool UserEditor::ExportUserText(const CardTextLayout& layout, const wxString& path, int address, wxString& error) {
  // These are the editor's tables in memory, so a name that was changed but not yet written is
  // exported too.
  const CardNameTables names{m_depNames, m_dep2Names, m_dutyNames};
  return vigil::ExportUserText(*m_context.store, *m_context.conn, layout, names, path, address, error, m_tick);
}

CardTextImportResult UserEditor::ImportUserText(const CardTextLayout& layout, const wxString& path,
                                                ImportedUserDownload download) {
  CardNameTables names{m_depNames, m_dep2Names, m_dutyNames};
  CardTextImport import{*m_context.store, *m_context.conn, layout, names,
                        std::min(UserCount(), kUserFileRecords), std::move(download)};
  import.tick = m_tick;
  CardTextImportResult result = vigil::ImportUserText(import, path);
  // The old mark is kept in the expression: an import that changes no department must not cancel a
  // rename that is still to be written.
  m_bDepNamesChanged = m_bDepNamesChanged || names.departmentsChanged;
  m_bDep2NamesChanged = m_bDep2NamesChanged || names.secondDepartmentsChanged;
  m_bDutyNamesChanged = m_bDutyNamesChanged || names.dutiesChanged;
  // The imported users name these entries: the tables are written now, not only with
  // the next store or at close.
  SaveEditorTables();
  return result;
}

int UserEditor::TypedAddressTarget(long typed) const {
  const long limit = m_context.limitedCards() ? std::min(kLimitedAddresses, UserCount()) : UserCount();
  // An address out of range goes to user 1, not to the nearest valid one. With 1000 users and no
  // card limit, 999 stays, while 1000 and -1 both give 1.
  return typed < 0 || typed >= limit ? 1 : int(typed);
}

// Wraps round at both ends: with 1000 users and no card limit, position 1000 gives 0 and -1 gives
// 999. With the limit, going below 0 lands on the last limited address.
int UserEditor::SpinAddressTarget(long position) const {
  if (position >= UserCount()) return 0;
  if (position < 0) return m_context.limitedCards() ? kLimitedAddresses - 1 : UserCount() - 1;
  return int(position);
}

// Moves only the number; m_user still holds the previous user until ShowCurrentUser reads the new
// one. A refused address changes nothing.
bool UserEditor::SelectAddress(int address) {
  if (address < 0 || address >= UserCount()) return false;
  m_nAddress = address;
  return true;
}

void UserEditor::SelectNextUser() {
  m_nAddress = m_nAddress + 1 >= UserCount() ? 0 : m_nAddress + 1;
}

UserListRow UserEditor::ListRowOf(int address, const UserRecord& user) const {
  return MakeUserListRow(address, user, m_depNames, m_context.abaNumber());
}

namespace {

void ReportListReadFailure(const UserRecordReader& reader) {
  AfxMessageBox("The user list could not be read.\n" + reader.ErrorText(), MB_OK | MB_ICONERROR);
}

}  // namespace

std::vector<UserListRow> UserEditor::UserListAround(int count) {
  std::vector<UserListRow> rows;
  m_listUnread = false;
  const int users = UserCount();
  if (users <= 0) return rows;
  // Capped so that a small store does not list the same user twice.
  count = std::min(count, users);
  // The list begins one before the current user. With 1000 users, address 0 and a count of 10, the
  // first run reads 999 alone and the second reads 0 to 8.
  int first = m_nAddress == 0 ? users - 1 : m_nAddress - 1;
  // At most two runs: up to the last address, then from 0.
  while (int(rows.size()) < count) {
    const int last = std::min(users - 1, first + count - int(rows.size()) - 1);
    UserRecordReader reader(*m_context.store, *m_context.conn, first, last);
    int address = 0;
    UserRecord user;
    while (reader.Next(address, user)) rows.push_back(ListRowOf(address, user));
    if (reader.Failed()) {
      // A database out of reach has been told by its own message; the list is read
      // again when it is back.
      m_listUnread = m_context.conn->IsLinkDown();
      if (!m_listUnread) ReportListReadFailure(reader);
      break;
    }
    first = 0;
  }
  return rows;
}

std::vector<UserListRow> UserEditor::UserListOf(const std::vector<int>& addresses, const std::function<void()>& tick) {
  // The users are read by range: one walk over each stretch of the sorted addresses in
  // which no two lie more than kListGap apart, so that a long list of search results
  // costs a few queries, not one a user.
  constexpr int kListGap = 1000;
  std::vector<int> wanted(addresses);
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  std::map<int, UserRecord> users;
  // Each pass takes one stretch. The addresses 5, 900, 1900 and 5000 lie 895, 1000 and 3100 apart,
  // so they cost two walks: 5 to 1900, and 5000 alone.
  for (size_t i = 0; i < wanted.size();) {
    size_t j = i;
    while (j + 1 < wanted.size() && wanted[j + 1] - wanted[j] <= kListGap) ++j;
    UserRecordReader reader(*m_context.store, *m_context.conn, wanted[i], wanted[j]);
    int address = 0;
    UserRecord user;
    while (reader.Next(address, user)) {
      // The walk also yields the users lying between the wanted ones; the search within this
      // stretch drops them. The tick comes for each record read, wanted or not.
      if (std::binary_search(wanted.begin() + long(i), wanted.begin() + long(j) + 1, address)) users[address] = user;
      if (tick) tick();
    }
    if (reader.Failed()) {
      ReportListReadFailure(reader);
      // The users read so far are still listed; the remaining stretches are skipped.
      break;
    }
    i = j + 1;
  }
  std::vector<UserListRow> rows;
  const UserRecord empty{};
  // Goes by the caller's list, not the sorted one, so its order and its duplicates are kept. An
  // address below the store's limit for which no record was read gets no row.
  for (const int address : addresses) {
    const auto it = users.find(address);
    if (it != users.end()) {
      rows.push_back(ListRowOf(address, it->second));
    } else if (address >= m_context.store->m_nMaxUsers) {
      rows.push_back(ListRowOf(address, empty));  // no user there: the empty record
    }
  }
  return rows;
}

int UserEditor::FindUserByCard(uint16_t site, uint16_t code) {
  int found = -1;
  {
    UserRecordReader reader(*m_context.store, *m_context.conn, 0, UserCount() - 1);
    int address = 0;
    UserRecord user;
    // The found test comes first, so no further record is read after a match. Only the two low
    // words of the card are compared.
    while (found < 0 && reader.Next(address, user))
      if (user.tag1 == site && user.tag0 == code) found = address;
    if (found < 0 && reader.Failed()) {
      AfxMessageBox("The users could not be searched.\n" + reader.ErrorText(), MB_OK | MB_ICONERROR);
      return -1;
    }
  }
  if (found >= 0) SelectAddress(found);
  // The result is -1 both for no match and for a failed search; only the failure shows a message.
  // In either case the current address stays.
  return found;
}

// Takes all four words of the card, whereas StoreCurrentUser clears the upper two, and writes over
// the caller's connection instead of the editor's own. The record in memory has the new card even
// if the write fails.
bool UserEditor::SetCurrentUserCard(uint16_t tag48, uint16_t tag32, uint16_t site, uint16_t code,
                                    ZOdbcConnection& conn) {
  m_user.tag3 = tag48;
  m_user.tag2 = tag32;
  m_user.tag1 = site;
  m_user.tag0 = code;
  return m_context.store->WriteUserRecord(conn, m_nAddress, m_user);
}

int UserEditor::ActiveUserCount() { return m_context.store->CountActiveUsers(); }

// False means either an index outside the table or a name that is already the same; in both cases
// nothing is marked.
bool UserEditor::RenameDepartment(int index, const wxString& text) {
  if (index < 0 || index >= kDepartmentCount) return false;
  return RenameEntry(m_depNames[index], text, kDepartmentNameCut, m_bDepNamesChanged);
}

bool UserEditor::RenameSecondDepartment(int index, const wxString& text) {
  if (index < 0 || index >= kDepartmentCount) return false;
  return RenameEntry(m_dep2Names[index], text, kDepartmentNameCut, m_bDep2NamesChanged);
}

bool UserEditor::RenameDuty(int index, const wxString& text) {
  if (index < 0 || index >= kDutyCount) return false;
  return RenameEntry(m_dutyNames[index], text, kDutyNameChars - 1, m_bDutyNamesChanged);
}

bool UserEditor::SaveDepartmentNames() {
  // Nothing to write counts as success. A table that could not be read is never written, as its
  // gaps would replace the stored names. The mark is cleared only after a good write, so a failed
  // one is tried again by the next save.
  if (!m_bDepNamesChanged || !m_depNamesRead) return true;
  if (!m_context.store->WriteDepartments(m_depNames)) return false;
  m_bDepNamesChanged = false;
  return true;
}

bool UserEditor::SaveSecondDepartmentNames() {
  if (!m_bDep2NamesChanged || !m_dep2NamesRead) return true;
  if (!m_context.store->WriteSecondDepartments(m_dep2Names)) return false;
  m_bDep2NamesChanged = false;
  return true;
}

// Unlike the two department saves this does not look at the mark but writes whenever the names
// were read; SaveEditorTables tests the mark before calling it.
bool UserEditor::SaveDutyNames() {
  if (!m_dutyNamesRead) return true;
  if (!m_context.store->WriteDutyNames(m_dutyNames)) return false;
  m_bDutyNamesChanged = false;
  return true;
}

bool UserEditor::SaveEditorTables() {
  bool written = SaveDepartmentNames();
  written = SaveSecondDepartmentNames() && written;
  if (m_bDutyNamesChanged) written = SaveDutyNames() && written;
  return written;
}

int UserEditor::UserCapacityOfModel(int code) const {
  // The count is held at 0 or above before the conversion, since -1 would become 4294967295 users.
  // Only the low 8 bits of the model code are used.
  return int(vigil::UserCapacityOfModel(uint8_t(code & 0xFF), uint32_t(std::max(UserCount(), 0))));
}

bool UserEditor::DownloadCurrentUser(const DownloadContext& context) {
  if (m_nAddress < 0 || m_nAddress >= UserCount()) return false;
  // Renamed departments are written before the user who may refer to them is sent; a failed write
  // does not hold the download back.
  SaveDepartmentNames();
  SaveSecondDepartmentNames();
  UserDownload download(context, uint32_t(UserCount()));
  const bool sent = download.ToSelectedNodes(m_nodeSelection, true, uint32_t(m_nAddress), m_user);
  // Sounds whether or not the download succeeded; the return value alone tells which.
  Beep(2000, 100);
  return sent;
}

// Changes only the record in memory, and only with the card limit on and an address below it;
// storing or sending it is left to the caller. True means that the record was changed.
bool UserEditor::LimitValidityToToday() {
  if (!m_context.limitedCards() || m_nAddress >= kLimitedAddresses) return false;
  const wxDateTime today = m_context.clock();
  // The same validity bit that StoreCurrentUser sets from the form. With begin and end both set to
  // today, the period is this one day.
  m_user.accMode |= 0x04;
  m_user.endYear = m_user.beginYear = uint16_t(today.GetYear());
  m_user.endMonth = m_user.beginMonth = uint8_t(int(today.GetMonth()) + 1);
  m_user.endDay = m_user.beginDay = uint8_t(today.GetDay());
  return true;
}

bool UserEditor::DownloadNamesAndDates(const DownloadContext& context) {
  UserDownload download(context, uint32_t(UserCount()));
  // The address is not tested here: it relies on the selecting methods keeping it at 0 or above,
  // since a negative one would turn into a huge unsigned number.
  return download.NamesAndDatesToSelectedNodes(m_nodeSelection, uint32_t(m_nAddress), m_user);
}

bool UserEditor::DownloadUserNameAndDates(const DownloadContext& context, int area, int node, bool bulk,
                                          bool logFailures) {
  return vigil::DownloadUserNameAndDates(context, area, uint8_t(node), bulk, logFailures, uint32_t(m_nAddress),
                                         m_user);
}

}  // namespace vigil
