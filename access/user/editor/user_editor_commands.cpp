#include "access/user/editor/user_editor_commands.h"

#include "datastore/files/record_file.h"
#include "datastore/odbc/held_transaction_loss.h"
#include "datastore/record_sql.h"
#include "datastore/user_range_fill.h"
#include "datastore/user_record_reader.h"
#include "datastore/users_not_stored.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/writable_check.h"
#include "platform/system_error.h"
#include "platform/text_cut.h"
#include "platform/utf16_field.h"

#include <wx/filename.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace vigil {

namespace {

// The number of records a user file saved under another name holds.
constexpr int kSavedUserRecords = 50000;
// Users a fill reads, and in SQL mode stores in one transaction, at a time.
constexpr int kFillBatchUsers = 2000;

wxString DateText(uint16_t year, uint8_t month, uint8_t day) {
  return wxString::Format("%04d/%02d/%02d", year, month, day);
}

// The first-level department index: byte 129 with bits 7-6 of byte 131 as bits 9-8.
int DepartmentIndex(const UserRecord& user) { return user.dep1 | (user.gender & 0xC0) << 2; }

bool ContainsText(const wxString& field, const wxString& lowerText) {
  return !field.empty() && field.Lower().Find(lowerText) != wxNOT_FOUND;
}

bool MatchesSearch(const UserRecord& user, const DepartmentNames& departments, bool numberTest, long number,
                   const wxString& lowerText) {
  const uint32_t card = uint32_t(user.tag1) << 16 | user.tag0;
  if (numberTest && (number == user.tag0 || number == user.tag1 || uint32_t(number) == card)) return true;
  const int dep = DepartmentIndex(user);
  const wxString fields[] = {LoadU16Field(user.name),        LoadU16Field(user.alias),
                             LoadU16Field(user.employId),    LoadU16Field(user.citizenId),
                             LoadU16Field(user.carPlate),    dep < kDepartmentCount ? LoadU16Field(departments[dep]) : "",
                             LoadU16Field(user.tel1),        LoadU16Field(user.tel2),
                             LoadU16Field(user.email),       LoadU16Field(user.postAddress),
                             DateText(user.endYear, user.endMonth, user.endDay),
                             DateText(user.beginYear, user.beginMonth, user.beginDay),
                             DateText(user.birthYear, user.birthMonth, user.birthDay)};
  for (const wxString& field : fields)
    if (ContainsText(field, lowerText)) return true;
  return false;
}

// The number a search text begins with (after blanks and a sign): "12th" searches the
// card numbers 12 besides the text. A 32-bit card number is found by its own number.
bool LeadingNumber(const wxString& text, long& number) {
  const std::string narrow = text.utf8_string();
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(narrow.c_str(), &end, 10);
  if (end == narrow.c_str() || errno == ERANGE || value < INT32_MIN || value > UINT32_MAX) return false;
  number = long(value);
  return true;
}

bool SameNamePrefix(const UserRecord& user, const UserRecord& current) {
  return LoadU16Field(user.name).StartsWith(LoadU16Field(current.name));
}

bool Related(const UserRecord& user, const UserRecord& current, const UserFieldGroups& groups) {
  if (groups.access && (user.accMode != current.accMode || user.accFlags2 != current.accFlags2)) return false;
  if (groups.departments && DepartmentIndex(user) != DepartmentIndex(current)) return false;
  if (groups.validity && user.tag1 != current.tag1) return false;
  if (groups.plate && user.tag0 != current.tag0) return false;
  if (groups.cardPin && (user.pinLow != current.pinLow || user.pinCode != current.pinCode)) return false;
  if (groups.names && !SameNamePrefix(user, current)) return false;
  if (groups.duty && user.dutyGroup != current.dutyGroup) return false;
  if (groups.timeZone && user.timeZone != current.timeZone) return false;
  if (groups.doorGroup && user.doorGroup != current.doorGroup) return false;
  if (groups.genderId && user.reserved120 != current.reserved120) return false;
  return true;
}

template <typename Field>
void Copy(Field& to, const Field& from) {
  std::memcpy(&to, &from, sizeof to);
}

// Why `reader` failed: the loss of the connection that `loss` took (the whole message of
// an outage that began in the read), else the reader's own text.
wxString ReadFailure(const UserRecordReader& reader, ZHeldTransactionLoss& loss) {
  const wxString lost = loss.Take();
  return lost.empty() ? reader.ErrorText() : lost;
}

// Reads the users `first` to `last` and keeps those `keep` accepts.
template <typename Keep>
std::vector<int> CollectUsers(CClientRecordStore& store, ZOdbcConnection& conn, int first, int last,
                              bool& failed, const std::function<void()>& tick, Keep keep) {
  std::vector<int> found;
  // A connection lost in the read is told in the search's one message.
  ZHeldTransactionLoss loss(conn);
  UserRecordReader reader(store, conn, first, last);
  int address = 0;
  UserRecord user;
  while (reader.Next(address, user)) {
    if (keep(user)) found.push_back(address);
    if (tick) tick();
  }
  failed = reader.Failed();
  if (failed)
    AfxMessageBox("The users could not be searched.\n" + ReadFailure(reader, loss), MB_OK | MB_ICONERROR);
  return found;
}

// File mode: writes the users of `batch`; `stored` becomes the address after the last
// user written (the batch's first when none is).
bool StoreUsers(CClientRecordStore& store, ZOdbcConnection& conn, std::vector<std::pair<int, UserRecord>>& batch,
                int& stored) {
  if (batch.empty()) return true;
  stored = batch.front().first;
  for (auto& [address, user] : batch) {
    if (!store.WriteUserRecord(conn, address, user)) return false;
    stored = address + 1;
  }
  return true;
}

// The card number the next user of a fill gets: the counter, which then moves on unless
// it is 0 (a card number of 0 is copied as 0 to every user).
uint64_t TakeCard(uint64_t& counter) {
  const uint64_t card = counter;
  if (counter != 0) ++counter;
  return card;
}

// The columns of the users' table that the chosen groups copy; the card number is
// stored by itself, the gender's high bits by their own rule.
std::vector<wxString> FilledColumns(const UserFieldGroups& groups) {
  std::vector<wxString> columns;
  const auto add = [&](bool chosen, std::initializer_list<const char*> names) {
    if (chosen) columns.insert(columns.end(), names.begin(), names.end());
  };
  add(groups.access, {"ACC_MODE", "ACC_FLAGS", "ACC_LEVEL"});
  add(groups.departments, {"DEP_ID1", "DEP_ID2"});
  add(groups.validity, {"BEGIN_DATE", "END_DATE"});
  add(groups.plate, {"CAR_PLATE"});
  add(groups.cardPin, {"PIN_CODE"});
  add(groups.names, {"NAME_FIRST", "ALIAS", "EMPLOY_ID"});
  add(groups.duty, {"DUTYGRP_ID"});
  add(groups.timeZone, {"TIME_ZONE"});
  add(groups.doorGroup, {"DOOR_GRP"});
  add(groups.genderId, {"CITIZEN_ID"});
  add(groups.contact, {"EMAIL", "TEL_1", "TEL_2", "POST_ADDRESS"});
  return columns;
}

// SQL mode: fills the users `from` to `to` in one transaction. The rows that exist get
// the chosen groups' columns and their card; a user without a row gets the blank record
// with the chosen groups and his card, as the read of an address without a row gives it.
bool FillBatchSql(CClientRecordStore& store, ZOdbcConnection& conn, int from, int to, const UserRecord& current,
                  const UserFieldGroups& groups, const std::vector<wxString>& columns, uint64_t& counter,
                  std::vector<UserNotStored>& notStored) {
  Transaction transaction(conn);
  if (!transaction.Started()) return false;
  UserCards cards;
  if (groups.cardPin)
    for (int address = from; address <= to; ++address) cards.emplace_back(address, TakeCard(counter));
  std::vector<int> missing;
  if (!store.FillUserRowsSql(conn, from, to, current, columns, groups.genderId, cards, missing)) return false;
  std::vector<std::pair<int, UserRecord>> added;
  for (int address : missing) {
    UserRecord user;
    FillBlankUserRecord(user);
    CopyUserGroups(user, current, groups);
    if (groups.cardPin) SetUserCardNumber(user, cards[size_t(address - from)].second);
    added.emplace_back(address, user);
  }
  return store.CommitUserRecordsSql(conn, transaction, added, notStored);
}

// Tells where a fill of `first` to `last` stopped: the users before `stoppedAt` hold
// what they got, the others are as they were.
void ReportFillStop(int first, int stoppedAt, int last, const wxString& reason) {
  wxString text = wxString::Format("The fill stopped at user %d: users %d to %d were not changed.", stoppedAt,
                                   stoppedAt, last);
  if (stoppedAt > first) text += wxString::Format(" Users %d to %d were filled.", first, stoppedAt - 1);
  if (!reason.empty()) text += "\n" + reason;
  AfxMessageBox(text, MB_OK | MB_ICONERROR);
}

bool WriteWhole(const wxString& path, const void* data, size_t size) {
  const int failed = ReplaceFileContent(path, data, size);
  if (failed == 0) return true;
  ShowSystemErrorMessage(failed, path);
  return false;
}

}  // namespace

void CopyUserGroups(UserRecord& user, const UserRecord& current, const UserFieldGroups& groups) {
  if (groups.access) {
    user.accMode = current.accMode;
    user.accFlags2 = current.accFlags2;
    user.accLevel = current.accLevel;
  }
  if (groups.departments) {
    user.dep1 = current.dep1;
    user.dep2 = current.dep2;
  }
  if (groups.validity) {
    user.endYear = current.endYear, user.endMonth = current.endMonth, user.endDay = current.endDay;
    user.beginYear = current.beginYear, user.beginMonth = current.beginMonth, user.beginDay = current.beginDay;
  }
  if (groups.plate) Copy(user.carPlate, current.carPlate);
  if (groups.cardPin) {
    user.pinLow = current.pinLow;
    user.pinCode = current.pinCode;
  }
  if (groups.names) {
    Copy(user.name, current.name);
    Copy(user.alias, current.alias);
    Copy(user.employId, current.employId);
  }
  if (groups.duty) user.dutyGroup = current.dutyGroup;
  if (groups.timeZone) user.timeZone = current.timeZone;
  if (groups.doorGroup) user.doorGroup = current.doorGroup;
  if (groups.genderId) {
    user.reserved120 = current.reserved120;
    user.gender = uint8_t((current.gender & 0xF0) | (user.gender & 0x0F));
    Copy(user.citizenId, current.citizenId);
  }
  if (groups.contact) {
    Copy(user.email, current.email);
    Copy(user.tel1, current.tel1);
    Copy(user.tel2, current.tel2);
    Copy(user.postAddress, current.postAddress);
  }
}

std::vector<int> SearchUsers(CClientRecordStore& store, ZOdbcConnection& conn, int count,
                             const DepartmentNames& departments, const wxString& text, bool& failed,
                             const std::function<void()>& tick) {
  failed = false;
  const wxString searched = CutToUtf16Units(text, 79);
  if (searched.empty()) return {};
  long number = 0;
  const bool numberTest = LeadingNumber(searched, number);
  const wxString lower = searched.Lower();
  return CollectUsers(store, conn, 0, count - 1, failed, tick, [&](const UserRecord& user) {
    return MatchesSearch(user, departments, numberTest, number, lower);
  });
}

std::vector<int> FindRelatedUsers(CClientRecordStore& store, ZOdbcConnection& conn, int first, int last,
                                  const UserRecord& current, const UserFieldGroups& groups, bool& failed,
                                  const std::function<void()>& tick) {
  std::vector<int> found = CollectUsers(store, conn, first, last, failed, tick,
                                        [&](const UserRecord& user) { return Related(user, current, groups); });
  if (failed) return found;
  // The range is not cut to the capacity: the addresses above it hold no user and read
  // as the empty record, all of them related or none.
  const UserRecord empty{};
  const bool emptyRelated = Related(empty, current, groups);
  for (int address = std::max(first, store.m_nMaxUsers); address <= last; ++address) {
    if (emptyRelated) found.push_back(address);
    if (tick) tick();
  }
  return found;
}

bool FillUserRange(CClientRecordStore& store, ZOdbcConnection& conn, int first, int& last, int userCount,
                   const UserRecord& current, const UserFieldGroups& groups, const std::function<void()>& tick) {
  if (last >= userCount) last = userCount - 1;
  if (first < 0 || first >= userCount || last < first) {
    AfxMessageBox(wxString::Format("The User Range must under %d, please !", userCount), MB_OK | MB_ICONERROR);
    return false;
  }
  uint64_t counter = uint64_t(current.tag3) << 48 | uint64_t(current.tag2) << 32 |
                     uint64_t(current.tag1) << 16 | current.tag0;
  if (store.m_bDbMode) {
    const std::vector<wxString> columns = FilledColumns(groups);
    std::vector<UserNotStored> notStored;
    // The failure that stops the fill (a refused statement, a lost session) is told once,
    // in the message of where the fill stopped.
    ZHeldTransactionLoss loss(conn, ZHeldTransactionLoss::Keeps::kEveryFailure);
    for (int from = first; from <= last; from += kFillBatchUsers) {
      const int to = std::min(last, from + kFillBatchUsers - 1);
      if (!FillBatchSql(store, conn, from, to, current, groups, columns, counter, notStored)) {
        ReportUsersNotStored(notStored);
        ReportFillStop(first, from, last, loss.Take());
        return false;
      }
      for (int address = from; tick && address <= to; ++address) tick();
    }
    ReportUsersNotStored(notStored);
    return true;
  }
  std::vector<std::pair<int, UserRecord>> batch;
  for (int from = first; from <= last; from += kFillBatchUsers) {
    batch.clear();
    {
      UserRecordReader reader(store, conn, from, std::min(last, from + kFillBatchUsers - 1));
      int address = 0;
      UserRecord user;
      while (reader.Next(address, user)) {
        CopyUserGroups(user, current, groups);
        if (groups.cardPin) SetUserCardNumber(user, TakeCard(counter));
        batch.emplace_back(address, user);
        if (tick) tick();
      }
      if (reader.Failed()) {
        ReportFillStop(first, from, last, reader.ErrorText());
        return false;
      }
    }
    int stored = from;
    if (!StoreUsers(store, conn, batch, stored)) {
      ReportFillStop(first, stored, last, wxString());
      return false;
    }
  }
  return true;
}

bool SaveUserFileAs(CClientRecordStore& store, ZOdbcConnection& conn, const wxString& path,
                    const DepartmentNames& departments, const DepartmentNames& secondDepartments,
                    const std::function<void()>& tick) {
  // The running user file is never replaced by its own copy.
  const wxString userFile = AppProfile().GetProfileString("Files", "UserCards", wxString());
  if (!userFile.empty() && wxFileName(path).SameAs(wxFileName(userFile))) {
    AfxMessageBox("The user file cannot be saved over itself: " + path, MB_OK | MB_ICONERROR);
    return false;
  }
  // A copy that may not be written is refused as it is, before anything is written; the
  // copy holds every card number and PIN: its owner's alone.
  if (const int refused = CheckWritable(path, /*makePrivate=*/true)) {
    ShowSystemErrorMessage(refused, path);
    return false;
  }
  const wxString part = path + ".part";
  RecordFile file;
  if (!file.Open(part, RecordFile::kCreateTruncate, /*secret=*/true)) {
    ShowSystemErrorMessage(file.Error(), part);
    return false;
  }
  const int users = std::min(store.m_nMaxUsers, kSavedUserRecords);
  bool written = true;
  {
    // A connection lost in the read is told in the command's one message.
    ZHeldTransactionLoss loss(conn);
    UserRecordReader reader(store, conn, 0, users - 1);
    int address = 0;
    UserRecord user;
    while (written && reader.Next(address, user)) {
      written = file.WriteAt(uint64_t(address) * sizeof user, &user, sizeof user);
      if (tick) tick();
    }
    if (reader.Failed()) {
      AfxMessageBox("The users could not be read.\n" + ReadFailure(reader, loss), MB_OK | MB_ICONERROR);
      file.Close();
      ::remove(part.utf8_str());
      return false;
    }
  }
  const UserRecord zero{};
  if (written && users < kSavedUserRecords)
    written = file.WriteRepeated(uint64_t(users) * sizeof zero, &zero, sizeof zero, size_t(kSavedUserRecords - users));
  if (!written || !file.Close() || !RenameFileReplace(part, path)) {
    ShowSystemErrorMessage(file.Error() ? file.Error() : errno, path);
    ::remove(part.utf8_str());
    return false;
  }
  return WriteWhole(path + "dep", departments, sizeof(DepartmentNames)) &&
         WriteWhole(path + "dep2", secondDepartments, sizeof(DepartmentNames));
}

}  // namespace vigil
