// Storing many users at once in SQL mode: the import of a user text file writes its
// users a batch at a time, with statements of many rows instead of several statements
// per user.
#include "datastore/client_record_store.h"
#include "datastore/record_sql.h"

#include <algorithm>
#include <set>

namespace vigil {

namespace {

// Rows a statement carries: SQL Server takes at most 2,100 parameters a statement and a
// user row has 31; MariaDB takes 65,535.
constexpr size_t kRowsPerStatementMssql = 60;
constexpr size_t kRowsPerStatementMariaDb = 1000;

size_t RowsPerStatement(const ZOdbcConnection& conn) {
  return conn.m_nEngine == ZOdbcConnection::kEngineMSSQL ? kRowsPerStatementMssql : kRowsPerStatementMariaDb;
}

wxString Placeholders(size_t count) {
  wxString list;
  for (size_t i = 0; i < count; ++i) list += i ? ",?" : "?";
  return list;
}

// Runs `run(first, count)` over `total` items in slices of `slice`.
template <typename Run>
bool InSlices(size_t total, size_t slice, Run run) {
  for (size_t first = 0; first < total; first += slice)
    if (!run(first, std::min(slice, total - first))) return false;
  return true;
}

}  // namespace

bool CClientRecordStore::FindCardRows(ZOdbcConnection& conn, const std::vector<uint64_t>& cards,
                                      std::map<uint64_t, int64_t>& rows) {
  const auto select = [&](const std::vector<uint64_t>& wanted) {
    return InSlices(wanted.size(), RowsPerStatement(conn), [&](size_t first, size_t count) {
      SqlParams params;
      for (size_t i = first; i < first + count; ++i) params.push_back(Dialect().BitsParam(BitsColumn::Tag64, wanted[i]));
      QueryStatement query(conn);
      if (!query.Open("SELECT fid, TAG64 FROM Tbl_Tags_UID WHERE TAG64 IN (" + Placeholders(count) + ");", 1000,
                      params)) {
        ReportLastError(conn);
        return false;
      }
      do {
        for (int row = 0; row < query.Rows(); ++row) {
          int64_t fid = 0;
          uint64_t card = 0;
          if (query.Int(row, "fid", fid) && query.UInt(row, "TAG64", card)) rows[card] = fid;
        }
      } while (query.FetchNext());
      return true;
    });
  };
  if (!select(cards)) return false;
  std::vector<uint64_t> missing;
  for (uint64_t card : cards)
    if (!rows.count(card)) missing.push_back(card);
  if (missing.empty()) return true;
  std::vector<SqlParams> cardParams;
  for (uint64_t card : missing) cardParams.push_back({Dialect().BitsParam(BitsColumn::Tag64, card)});
  const bool inserted = conn.ExecuteSqlRows("INSERT INTO Tbl_Tags_UID ( TAG64 ) VALUES ( ? );", cardParams);
  if (!inserted) ReportLastError(conn);
  if (!inserted || !select(missing)) return false;
  for (uint64_t card : missing) {
    if (!rows.count(card)) {
      ReportLastError(conn);
      return false;
    }
  }
  return true;
}

bool CClientRecordStore::WriteUserRecordsSql(ZOdbcConnection& conn, std::vector<std::pair<int, UserRecord>>& users) {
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

  std::set<int> existing;
  const bool listed = InSlices(latest.size(), RowsPerStatement(conn), [&](size_t first, size_t count) {
    SqlParams params;
    for (size_t k = first; k < first + count; ++k) params.push_back(SqlParam::Int(users[latest[k]].first));
    QueryStatement query(conn);
    if (!query.Open("SELECT ADDR_of_CTL FROM Tbl_users_profile WHERE ADDR_of_CTL IN (" + Placeholders(count) + ");",
                    1000, params)) {
      ReportLastError(conn);
      return false;
    }
    do {
      for (int row = 0; row < query.Rows(); ++row) {
        int64_t address = 0;
        if (query.Int(row, "ADDR_of_CTL", address)) existing.insert(int(address));
      }
    } while (query.FetchNext());
    return true;
  });
  if (!listed) return false;

  std::vector<size_t> added;
  for (size_t i : latest) {
    const auto& [address, rec] = users[i];
    if (!existing.count(address)) {
      added.push_back(i);
      continue;
    }
    SqlParams values = UserProfileValues(rec, cardRows[GetUserCardNumber(rec)]);
    values.push_back(SqlParam::Int(address));
    if (!conn.ExecuteSql(UserProfileUpdateSql(), values)) {
      ReportLastError(conn);
      return false;
    }
  }
  std::vector<SqlParams> rows;
  for (size_t i : added) {
    const auto& [address, rec] = users[i];
    rows.push_back({SqlParam::Int(address)});
    const SqlParams values = UserProfileValues(rec, cardRows[GetUserCardNumber(rec)]);
    rows.back().insert(rows.back().end(), values.begin(), values.end());
  }
  if (conn.ExecuteSqlRows(UserProfileInsertSql(1), rows)) return true;
  ReportLastError(conn);
  return false;
}

}  // namespace vigil
