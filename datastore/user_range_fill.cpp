/*
 * Cuts the address-ordered cards of a fill into runs and builds, for either dialect, the SELECT
 * that locks a run's card rows and the UPDATE that writes its users' rows. CardRuns lengthens the
 * last run while Continues accepts the next user. The UPDATE works each card out again from the
 * user's address, so it holds only for runs built by that same arithmetic.
 */
#include "datastore/user_range_fill.h"

namespace vigil {

namespace {

constexpr uint64_t kSignBit = uint64_t(1) << 63;

bool Continues(const CardRun& run, int address, uint64_t card) {
  if (address != run.last + 1) return false;
  const uint64_t last = run.LastCard();
  // A run of one user can still go either way; its second user settles whether it counts. Cards 7,
  // 8, 9, 9 at addresses 1 to 4 give a counting run 1 to 3 and a new run for 4.
  if (run.counting || run.first == run.last) {
    // The sum wraps to 0 after the largest number, which would put the run's last card below its
    // first.
    if (card == last + 1 && card != 0 && card != kSignBit) return true;
  }
  return !run.counting && card == last;
}

}  // namespace

std::vector<CardRun> CardRuns(const UserCards& cards) {
  std::vector<CardRun> runs;
  for (const auto& [address, card] : cards) {
    if (!runs.empty() && Continues(runs.back(), address, card)) {
      CardRun& run = runs.back();
      run.counting = card != run.card;
      run.last = address;
      continue;
    }
    runs.push_back({address, address, card, false});
  }
  return runs;
}

wxString SelectRunCardsSql(const CVigilClientDB_Base& dialect, bool mssql, const CardRun& run) {
  const wxString range = " WHERE TAG64 BETWEEN " + dialect.BitsLiteral(BitsColumn::Tag64, run.card) + " AND " +
                         dialect.BitsLiteral(BitsColumn::Tag64, run.LastCard());
  // The rows found are locked until the transaction ends: the update that follows finds
  // each user's card row through them.
  if (mssql) return "SELECT TAG64 FROM Tbl_Tags_UID WITH (HOLDLOCK)" + range + ";";
  return "SELECT TAG64 FROM Tbl_Tags_UID" + range + " LOCK IN SHARE MODE;";
}

wxString UpdateUserRangeSql(const CVigilClientDB_Base& dialect, bool mssql, const wxString& setList, int first,
                            int last, const CardRun* run) {
  if (run) first = run->first, last = run->last;
  const wxString range = wxString::Format(" WHERE u.ADDR_of_CTL BETWEEN %d AND %d;", first, last);
  if (!run) {
    if (mssql) return "UPDATE u SET " + setList + " FROM Tbl_users_profile AS u" + range;
    return "UPDATE Tbl_users_profile u SET " + setList + range;
  }
  // The card of each user: the run's first number, plus the user's place in the run.
  wxString card = dialect.BitsLiteral(BitsColumn::Tag64, run->card);
  if (mssql) card = "CAST(" + card + " AS BIGINT)";
  if (run->counting) card += wxString::Format(" + (u.ADDR_of_CTL - %d)", run->first);
  // The inner join passes over a user whose card has no row, so the columns of setList stay
  // unwritten for that user too.
  const wxString set = "u.TAG1_IDX=t.fid" + (setList.empty() ? wxString() : "," + setList);
  if (mssql)
    return "UPDATE u SET " + set + " FROM Tbl_users_profile AS u JOIN Tbl_Tags_UID AS t ON t.TAG64 = " + card + range;
  return "UPDATE Tbl_users_profile u JOIN Tbl_Tags_UID t ON t.TAG64 = " + card + " SET " + set + range;
}

}  // namespace vigil
