// Storing many users at once in SQL mode: the import of a user text file and the fill of
// a range of users write their users a batch at a time, with statements of many rows
// instead of several statements per user.
#include "datastore/client_record_store.h"
#include "datastore/record_sql.h"

#include <algorithm>
#include <utility>
#include <set>

namespace vigil {

namespace {

// Values one IN list carries: SQL Server's plan for a long list of constants grows with
// it; MariaDB looks each value up in the index.
constexpr size_t kListValuesMssql = 60;
constexpr size_t kListValuesMariaDb = 1000;

size_t ListValues(const ZOdbcConnection& conn) {
  return conn.m_nEngine == ZOdbcConnection::kEngineMSSQL ? kListValuesMssql : kListValuesMariaDb;
}

// An IN list of numbers written into the statement: they are numbers the program
// formats itself, and a statement of a thousand markers costs the driver a binding and a
// conversion for each.
template <typename Literal>
wxString NumberList(size_t first, size_t count, Literal literal) {
  wxString list;
  for (size_t i = first; i < first + count; ++i) {
    if (i > first) list += ',';
    list += literal(i);
  }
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
    return InSlices(wanted.size(), ListValues(conn), [&](size_t first, size_t count) {
      const wxString list =
          NumberList(first, count, [&](size_t i) { return Dialect().BitsLiteral(BitsColumn::Tag64, wanted[i]); });
      QueryStatement query(conn);
      if (!query.Open("SELECT fid, TAG64 FROM Tbl_Tags_UID WHERE TAG64 IN (" + list + ");", 1000)) {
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
  const bool listed = InSlices(latest.size(), ListValues(conn), [&](size_t first, size_t count) {
    const wxString list =
        NumberList(first, count, [&](size_t k) { return wxString::Format("%d", users[latest[k]].first); });
    QueryStatement query(conn);
    if (!query.Open("SELECT ADDR_of_CTL FROM Tbl_users_profile WHERE ADDR_of_CTL IN (" + list + ");", 1000)) {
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

  // The users that have a row are updated, the others inserted, each group as one
  // array of parameter sets.
  std::vector<SqlParams> updated, added;
  for (size_t i : latest) {
    const auto& [address, rec] = users[i];
    SqlParams values = UserProfileValues(rec, cardRows[GetUserCardNumber(rec)]);
    if (existing.count(address)) {
      values.push_back(SqlParam::Int(address));
      updated.push_back(std::move(values));
    } else {
      values.insert(values.begin(), SqlParam::Int(address));
      added.push_back(std::move(values));
    }
  }
  if (conn.ExecuteSqlRows(UserProfileUpdateSql(), updated) && conn.ExecuteSqlRows(UserProfileInsertSql(1), added))
    return true;
  ReportLastError(conn);
  return false;
}

}  // namespace vigil
