/*
 * Finds users who share a card or an employee number and writes them as text lines.
 * ReportDuplicateUsers reads the records into memory, groups their addresses under both keys, then
 * walks upward and lists each user together with his partners at higher addresses. A user's index
 * in the vector serves as his address, so the reader has to deliver the addresses from 0 without
 * gaps.
 */
#include "access/user/editor/duplicate_report.h"

#include "access/user/card_number_text.h"
#include "datastore/files/record_file.h"
#include "datastore/user_record_reader.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/system_error.h"
#include "platform/text_width.h"
#include "platform/utf16_field.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace vigil {

namespace {

// Users with one key (a card number, or an employee number) in address order, and
// whether the group was already listed from its lowest user with a card.
struct KeyGroup {
  std::vector<int> members;
  bool expanded = false;
};

wxString ReportLine(const ListedUser& user, bool abaNumber) {
  wxString site, code;
  FormatCardNumber(site, code, user.record, abaNumber);
  const wxString card = abaNumber ? code : site + ":" + code;
  return wxString::Format("%05d: Name:", user.address) + LoadU16Field(user.record.name) + " ID:" +
         PadRight(LoadU16Field(user.record.employId), 10) + " TagID:" + card + "\r\n";
}

// The employee number, up to its terminator or the end of the field.
std::u16string EmployeeKey(const UserRecord& rec) {
  const auto* end = std::find(std::begin(rec.employId), std::end(rec.employId), u'\0');
  return std::u16string(std::begin(rec.employId), end);
}

// The members of `group` above `address`, once per group.
void TakeHigherMembers(KeyGroup& group, int address, std::vector<int>& partners, bool& any) {
  // The search needs ascending members, which the grouping loop gives by adding addresses in
  // rising order. For members 3, 7, 9 and address 3 it finds 7 and 9; for address 9 it finds none.
  auto higher = std::upper_bound(group.members.begin(), group.members.end(), address);
  if (higher == group.members.end()) return;
  any = true;
  // Once 3 has handed over 7 and 9, the call for 7 copies nothing, which keeps a large group from
  // being copied again for each member.
  if (group.expanded) return;
  group.expanded = true;
  partners.insert(partners.end(), higher, group.members.end());
}

}  // namespace

wxString DuplicateReportPath() {
  return AppProfile().GetProfileString("Files", "Path", wxString()) + "DuplicateRecord.txt";
}

int ReportDuplicateUsers(CClientRecordStore& store, ZOdbcConnection& conn, int count, const wxString& path,
                         bool abaNumber, std::vector<ListedUser>& listed, bool& written,
                         const std::function<void()>& tick) {
  listed.clear();
  written = false;
  std::vector<UserRecord> users;
  {
    UserRecordReader reader(store, conn, 0, count - 1);
    int address = 0;
    UserRecord rec;
    while (reader.Next(address, rec)) {
      users.push_back(rec);
      if (tick) tick();
    }
    // Returning here leaves the list empty and an earlier report file untouched.
    if (reader.Failed()) {
      AfxMessageBox("The users could not be read.\n" + reader.ErrorText(), MB_OK | MB_ICONERROR);
      return -1;
    }
  }

  std::unordered_map<uint64_t, KeyGroup> byCard;
  std::unordered_map<std::u16string, KeyGroup> byEmployee;
  for (int a = 0; a < int(users.size()); ++a) {
    const UserRecord& rec = users[size_t(a)];
    // A user without a card still joins his employee group below, so a lower user with a card can
    // bring him into the report.
    if (!UserHasNoCard(rec)) byCard[GetUserCardNumber(rec)].members.push_back(a);
    const std::u16string employee = EmployeeKey(rec);
    // An empty number is no key; otherwise all users without one would form a single group.
    if (!employee.empty()) byEmployee[employee].members.push_back(a);
  }

  std::vector<bool> marked(users.size(), false);
  // A user can be reached through his card and through his employee number; the mark keeps him to
  // one line, at the place where he was first reached.
  auto list = [&](int address) {
    if (marked[size_t(address)]) return;
    marked[size_t(address)] = true;
    listed.push_back({address, users[size_t(address)]});
  };
  for (int m = 0; m + 1 < int(users.size()); ++m) {
    const UserRecord& rec = users[size_t(m)];
    // Such a user starts no listing: if 2 has no card and shares an employee number only with 5, 2
    // is skipped here, 5 finds nobody above, and neither is listed.
    if (UserHasNoCard(rec)) continue;
    std::vector<int> partners;
    bool any = false;
    TakeHigherMembers(byCard[GetUserCardNumber(rec)], m, partners, any);
    const std::u16string employee = EmployeeKey(rec);
    if (!employee.empty()) TakeHigherMembers(byEmployee[employee], m, partners, any);
    if (!any) continue;
    // Card partners come before employee partners, so 8 followed by 5 has to become 5, 8.
    std::sort(partners.begin(), partners.end());
    list(m);
    for (int i : partners) list(i);
  }

  std::string text;
  for (const ListedUser& user : listed) text += ReportLine(user, abaNumber).ToStdString(wxConvUTF8);
  const int failed = ReplaceFileContent(path, text.data(), text.size());
  written = failed == 0;
  if (!written) ShowSystemErrorMessage(failed, path);
  return int(listed.size());
}

}  // namespace vigil
