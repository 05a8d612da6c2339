// Storing many users at once in SQL mode: the import of a user text file and the fill of
// a range of users write their users a batch at a time, with statements of many rows
// instead of several statements per user.
#include "datastore/client_record_store.h"
#include "datastore/record_sql.h"
#include "datastore/sql_number_list.h"
#include "datastore/user_range_fill.h"
#include "platform/message_box.h"

#include <algorithm>
#include <utility>
#include <set>

namespace vigil {

namespace {

// Whether the driver's error text (first record "\t\t<state>:<message>") tells of a
// failure of the statement or the session rather than of the values it carried: a lost
// connection (08), a rolled-back transaction (40), a refused right, a missing table or
// column (42), a time-out (HYT).
bool IsStatementFailure(const wxString& error) {
  wxString state = error;
  state.Trim(false);
  state = state.BeforeFirst(':');
  return state.StartsWith("08") || state.StartsWith("40") || state.StartsWith("42") || state.StartsWith("HYT");
}

// Adds to `present` the addresses that have a row in the users' table among those
// `where` names. False when they could not all be listed (the driver's text in the
// connection's m_strLastError).
bool ListUsersWithRows(ZOdbcConnection& conn, const wxString& where, std::set<int>& present) {
  return ForEachRow(conn, "SELECT ADDR_of_CTL FROM Tbl_users_profile WHERE " + where + ";", 1000,
                    [&](const BlockCells& cells, int row) {
                      int64_t address = 0;
                      if (cells.Int(row, "ADDR_of_CTL", address)) present.insert(int(address));
                    });
}

}  // namespace

bool CClientRecordStore::FindCardRows(ZOdbcConnection& conn, const std::vector<uint64_t>& cards,
                                      std::map<uint64_t, int64_t>& rows) {
  const auto select = [&](const std::vector<uint64_t>& wanted) {
    return InSlices(wanted.size(), ListValues(conn), [&](size_t first, size_t count) {
      const wxString list =
          NumberList(first, count, [&](size_t i) { return Dialect().BitsLiteral(BitsColumn::Tag64, wanted[i]); });
      return ForEachRow(conn, "SELECT fid, TAG64 FROM Tbl_Tags_UID WHERE TAG64 IN (" + list + ");", 1000,
                        [&](const BlockCells& cells, int row) {
                          int64_t fid = 0;
                          uint64_t card = 0;
                          if (cells.Int(row, "fid", fid) && cells.UInt(row, "TAG64", card)) rows[card] = fid;
                        });
    });
  };
  if (!select(cards)) return false;
  std::vector<uint64_t> missing;
  for (uint64_t card : cards)
    if (!rows.count(card)) missing.push_back(card);
  if (missing.empty()) return true;
  std::vector<SqlParams> cardParams;
  for (uint64_t card : missing) cardParams.push_back({Dialect().BitsParam(BitsColumn::Tag64, card)});
  if (!conn.ExecuteSqlRows("INSERT INTO Tbl_Tags_UID ( TAG64 ) VALUES ( ? );", cardParams) || !select(missing))
    return false;
  for (uint64_t card : missing)
    if (!rows.count(card)) {
      conn.m_strLastError = wxString::Format("The card %llu has no row in Tbl_Tags_UID after it was inserted.",
                                             static_cast<unsigned long long>(card));
      return false;
    }
  return true;
}

bool CClientRecordStore::WriteUserRecordsSql(ZOdbcConnection& conn, std::vector<std::pair<int, UserRecord>>& users,
                                             std::vector<UserNotStored>& notStored) {
  if (WriteUserBatchSql(conn, users, notStored)) return true;
  ReportLastError(conn);
  return false;
}

bool CClientRecordStore::CommitUserRecordsSql(ZOdbcConnection& conn, Transaction& transaction,
                                              std::vector<std::pair<int, UserRecord>>& users,
                                              std::vector<UserNotStored>& notStored, const wxString& failure) {
  const size_t before = notStored.size();
  if (transaction.IsOpen() && (users.empty() || WriteUserBatchSql(conn, users, notStored)) && transaction.Commit())
    return true;
  // The refusals of a batch that was not stored tell nothing.
  notStored.resize(before);
  if (failure.empty()) {
    ReportLastError(conn);
  } else {
    // The driver's text follows, unless a message told it already (the start of an outage).
    const bool told = conn.LastErrorShown() || conn.m_strLastError.empty();
    AfxMessageBox(told ? failure : failure + "\n" + conn.m_strLastError, MB_OK | MB_ICONERROR);
  }
  return false;
}

bool CClientRecordStore::WriteUserBatchSql(ZOdbcConnection& conn, std::vector<std::pair<int, UserRecord>>& users,
                                           std::vector<UserNotStored>& notStored) {
  // The last entry of each address, in the order of the list.
  std::vector<size_t> latest;
  std::set<int> seen;
  for (size_t i = users.size(); i-- > 0;)
    if (seen.insert(users[i].first).second) latest.push_back(i);
  std::reverse(latest.begin(), latest.end());

  std::vector<uint64_t> cards;
  for (size_t i : latest) {
    CorrectUserDates(users[i].second);
    cards.push_back(GetUserCardNumber(users[i].second));
  }
  std::sort(cards.begin(), cards.end());
  cards.erase(std::unique(cards.begin(), cards.end()), cards.end());
  std::map<uint64_t, int64_t> cardRows;
  if (!FindCardRows(conn, cards, cardRows)) return false;

  std::vector<UserRowValues> rows;
  rows.reserve(latest.size());
  for (size_t i : latest) {
    const auto& [address, rec] = users[i];
    rows.push_back({address, UserProfileValues(rec, cardRows[GetUserCardNumber(rec)])});
  }
  // The refusals are gathered and told by the caller in one message.
  const size_t before = notStored.size();
  if (StoreUserRows(conn, rows, 0, rows.size(), notStored)) return true;
  notStored.resize(before);
  return false;
}

bool CClientRecordStore::StoreUserRows(ZOdbcConnection& conn, const std::vector<UserRowValues>& rows, size_t first,
                                       size_t count, std::vector<UserNotStored>& refused) {
  bool listed = true;
  if (WriteUserRows(conn, rows, first, count, listed)) return true;
  // A failure that is not the values' (no row list, a lost connection, a refused right
  // or a missing table) ends the whole batch.
  if (!listed || conn.IsLinkDown() || IsStatementFailure(conn.m_strLastError)) return false;
  if (count == 1) {
    refused.push_back({rows[first].address, conn.m_strLastError});
    return true;
  }
  // Halves, each written again: the users of a half the database accepts are stored
  // with few statements, and the refused ones are found with a few more each.
  const size_t half = count / 2;
  return StoreUserRows(conn, rows, first, half, refused) &&
         StoreUserRows(conn, rows, first + half, count - half, refused);
}

bool CClientRecordStore::WriteUserRows(ZOdbcConnection& conn, const std::vector<UserRowValues>& rows, size_t first,
                                       size_t count, bool& listed) {
  // Listed at every attempt: a failed statement of parameter sets may have stored some
  // of its rows (drivers run them one after another), which are then updated.
  std::set<int> existing;
  listed = InSlices(count, ListValues(conn), [&](size_t from, size_t n) {
    const wxString list =
        NumberList(first + from, n, [&](size_t k) { return wxString::Format("%d", rows[k].address); });
    return ListUsersWithRows(conn, "ADDR_of_CTL IN (" + list + ")", existing);
  });
  if (!listed) return false;

  // The users that have a row are updated, the others inserted, each group as one
  // array of parameter sets.
  std::vector<SqlParams> updated, added;
  for (size_t i = first; i < first + count; ++i) {
    SqlParams values = rows[i].values;
    if (existing.count(rows[i].address)) {
      values.push_back(SqlParam::Int(rows[i].address));
      updated.push_back(std::move(values));
    } else {
      values.insert(values.begin(), SqlParam::Int(rows[i].address));
      added.push_back(std::move(values));
    }
  }
  return conn.ExecuteSqlRows(UserProfileUpdateSql(), updated) && conn.ExecuteSqlRows(UserProfileInsertSql(1), added);
}

// Counted first, since a fill finds every row there as a rule and a first start none:
// listed only when some are there and some missing.
bool CClientRecordStore::FindUsersWithoutRows(ZOdbcConnection& conn, int first, int last, std::vector<int>& missing) {
  missing.clear();
  const wxString range = wxString::Format("ADDR_of_CTL BETWEEN %d AND %d", first, last);
  int64_t rows = 0;
  {
    QueryStatement query(conn);
    if (!query.Open("SELECT COUNT(*) AS NUM FROM Tbl_users_profile WHERE " + range + ";", 1) || query.Rows() == 0 ||
        !query.Int(0, "NUM", rows)) {
      ReportLastError(conn);
      return false;
    }
  }
  if (rows == int64_t(last) - first + 1) return true;
  if (rows == 0) {
    for (int address = first; address <= last; ++address) missing.push_back(address);
    return true;
  }
  // A listing cut short would take users that have a row for users without one.
  std::set<int> present;
  if (!ListUsersWithRows(conn, range, present)) {
    ReportLastError(conn);
    return false;
  }
  for (int address = first; address <= last; ++address)
    if (!present.count(address)) missing.push_back(address);
  return true;
}

bool CClientRecordStore::FillUserRowsSql(ZOdbcConnection& conn, int first, int last, const UserRecord& values,
                                         const std::vector<wxString>& columns, bool genderHighBits,
                                         const std::vector<std::pair<int, uint64_t>>& cards,
                                         std::vector<int>& missing) {
  if (!FindUsersWithoutRows(conn, first, last, missing)) return false;
  const bool mssql = conn.m_nEngine == ZOdbcConnection::kEngineMSSQL;

  // The card rows of each run that are missing, inserted.
  const std::vector<CardRun> runs = CardRuns(cards);
  std::vector<uint64_t> added;
  for (const CardRun& run : runs) {
    std::set<uint64_t> stored;
    if (!ForEachRow(conn, SelectRunCardsSql(Dialect(), mssql, run), 1000, [&](const BlockCells& cells, int row) {
          uint64_t card = 0;
          if (cells.UInt(row, "TAG64", card)) stored.insert(card);
        })) {
      ReportLastError(conn);
      return false;
    }
    for (uint64_t card = run.card;; ++card) {
      if (!stored.count(card)) added.push_back(card);
      if (card == run.LastCard()) break;
    }
  }
  // Runs that share a number (users given the same card) insert its row once.
  std::sort(added.begin(), added.end());
  added.erase(std::unique(added.begin(), added.end()), added.end());
  // One array of parameter sets: the driver sends it to the server in one go, with no
  // statement text of thousands of numbers to build and parse.
  std::vector<SqlParams> cardParams;
  for (uint64_t card : added) cardParams.push_back({Dialect().BitsParam(BitsColumn::Tag64, card)});
  if (!conn.ExecuteSqlRows("INSERT INTO Tbl_Tags_UID ( TAG64 ) VALUES ( ? );", cardParams)) {
    ReportLastError(conn);
    return false;
  }

  // The values as the write of the whole record stores them.
  UserRecord corrected = values;
  CorrectUserDates(corrected);
  const SqlParams all = UserProfileValues(corrected, 0);
  const std::vector<wxString>& names = UserProfileColumns();
  wxString setList;
  SqlParams params;
  for (const wxString& column : columns) {
    const auto at = std::find(names.begin(), names.end(), column);
    if (at == names.end()) {
      AfxMessageBox("A fill names a column the users' table does not have: " + column, MB_OK | MB_ICONERROR);
      return false;
    }
    setList += (setList.empty() ? "u." : ",u.") + column + "=?";
    params.push_back(all[size_t(at - names.begin())]);
  }
  if (genderHighBits) {
    setList += wxString(setList.empty() ? "" : ",") + "u.GENDER_ID=" + Dialect().GenderHighBitsSql();
    params.push_back(Dialect().GenderHighBitsParam(values.gender));
  }
  bool updated = true;
  if (runs.empty()) {
    if (!setList.empty())
      updated = conn.RunSql(UpdateUserRangeSql(Dialect(), mssql, setList, first, last, nullptr), params);
  } else {
    for (size_t i = 0; updated && i < runs.size(); ++i)
      updated = conn.RunSql(UpdateUserRangeSql(Dialect(), mssql, setList, first, last, &runs[i]), params);
  }
  if (!updated) ReportLastError(conn);
  return updated;
}

}  // namespace vigil
