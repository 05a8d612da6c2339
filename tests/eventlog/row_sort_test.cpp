// Rows placed by SortNewRow (the table's FindSortPosition, MoveRow and SwapRows) land
// exactly where the decoder's walk up the list put them, one row at a time, for
// sequences of rows as the decoder and the list view make them: texts out of order,
// equal and empty, date rows put in unsorted, rows taken out again, rows the view
// deletes or replaces, rows below the decoder's, rows sorted up from amid the list,
// lists cleared; sorted by time, by user, and by both.
#include "eventlog/decode/event_row_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace vigil::test {
namespace {

constexpr int kTime = 1;
constexpr int kUser = 3;

struct ModelRow {
  std::string id;
  std::string time;
  std::string user;
  const std::string& Text(int column) const { return column == kTime ? time : user; }
};

// The walk the decoder placed its rows by, kept as the reference: the index above row n
// at which it belongs, the highest of the rows directly above whose texts compare
// greater; -1 when it stays. An empty text, or one not greater, ends the walk.
int WalkPosition(const std::vector<ModelRow>& rows, int n, int column) {
  const std::string& key = rows[size_t(n)].Text(column);
  int result = -1;
  for (int i = n - 1; i >= 0; --i) {
    const std::string& t = rows[size_t(i)].Text(column);
    if (t.empty() || t.compare(key) <= 0) break;
    result = i;
  }
  return result;
}

// The decoder's tail as it was: each sort walks from where the last one left the row; a
// second row is swapped with the first, others are moved.
size_t WalkSort(std::vector<ModelRow>& rows, size_t at, bool timeSort, bool userSort) {
  const auto sortBy = [&](int column) {
    const int n = int(at);
    const int p = WalkPosition(rows, n, column);
    if (p < 0) return;
    if (n == 1) {
      std::swap(rows[1], rows[size_t(p)]);
    } else {
      ModelRow row = rows[size_t(n)];
      rows.erase(rows.begin() + n);
      rows.insert(rows.begin() + p, row);
    }
    at = size_t(p);
  };
  if (timeSort) sortBy(kTime);
  if (userSort) sortBy(kUser);
  return at;
}

EventRow TableRow(const ModelRow& model) {
  EventRow row;
  row.text[0] = wxString::FromUTF8(model.id);
  row.text[kTime] = wxString::FromUTF8(model.time);
  row.text[kUser] = wxString::FromUTF8(model.user);
  return row;
}

std::vector<std::string> Ids(const EventRowTable& table) {
  std::vector<std::string> ids;
  for (size_t i = 0; i < table.Count(); ++i) ids.push_back(table.Text(i, 0).utf8_string());
  return ids;
}

std::vector<std::string> Ids(const std::vector<ModelRow>& rows) {
  std::vector<std::string> ids;
  for (const ModelRow& row : rows) ids.push_back(row.id);
  return ids;
}

// Texts of one or two letters of a small alphabet, so that many are equal and some are
// the start of others; now and then empty. A rising text comes mostly a little above the
// last one, as times and users come from the day files, with some out of order.
class Texts {
 public:
  Texts(std::mt19937& random, bool rising) : m_random(random), m_rising(rising) {}
  std::string Next() {
    if (Chance(20)) return std::string();
    if (m_rising && !Chance(12)) {
      m_last = std::min(m_last + int(m_random() % 3), 24);
      if (Chance(60)) m_last = 0;
    } else {
      m_last = int(m_random() % 25);
    }
    std::string text(1, char('a' + m_last / 5));
    if (m_last % 5 != 0) text += char('a' + m_last % 5);
    return text;
  }

 private:
  bool Chance(unsigned oneIn) { return m_random() % oneIn == 0; }
  std::mt19937& m_random;
  bool m_rising;
  int m_last = 0;
};

TEST(RowSort, SortNewRowPlacesEveryRowWhereTheWalkDid) {
  std::mt19937 random(20261214);
  const struct {
    bool timeSort, userSort;
  } sorts[] = {{true, false}, {false, true}, {true, true}};
  for (const auto& sort : sorts)
    for (int rising = 0; rising < 4; ++rising)
      for (int sequence = 0; sequence < 150; ++sequence) {
        SCOPED_TRACE(testing::Message() << "time " << sort.timeSort << " user " << sort.userSort << " rising "
                                        << rising << " sequence " << sequence);
        Texts times(random, rising & 1), users(random, rising & 2);
        std::vector<int> columns;
        if (sort.timeSort) columns.push_back(kTime);
        if (sort.userSort) columns.push_back(kUser);
        std::vector<ModelRow> model;
        EventRowTable table;
        size_t rowCount = 0;  // the decoder's count: rows the view deleted stay counted
        int nextId = 0;
        const int steps = 50 + int(random() % 400);
        for (int step = 0; step < steps; ++step) {
          const unsigned what = random() % 100;
          if (what < 3 && !model.empty()) {
            // The view deletes a row.
            const size_t i = random() % model.size();
            model.erase(model.begin() + long(i));
            ASSERT_TRUE(table.DeleteRow(i));
          } else if (what < 5 && !model.empty()) {
            // A row replaced in place.
            const size_t i = random() % model.size();
            model[i] = {std::to_string(nextId++), times.Next(), users.Next()};
            ASSERT_TRUE(table.ReplaceRow(i, TableRow(model[i])));
          } else if (what < 7) {
            // A date row: never sorted, its user empty.
            const ModelRow date{std::to_string(nextId++), " " + std::to_string(step), std::string()};
            const size_t at = table.InsertRow(rowCount, TableRow(date));
            model.insert(model.begin() + long(at), date);
            ++rowCount;
          } else if (what < 9) {
            // A row put at the end of the list past the decoder's count: the decoder's
            // next rows go in above it.
            const ModelRow row{std::to_string(nextId++), times.Next(), users.Next()};
            model.push_back(row);
            table.InsertRow(table.Count(), TableRow(row));
          } else if (what < 11 && !model.empty()) {
            // A row sorted up from anywhere in the list, among rows placed before.
            const ModelRow row{std::to_string(nextId++), times.Next(), users.Next()};
            const size_t at = table.InsertRow(random() % model.size(), TableRow(row));
            model.insert(model.begin() + long(at), row);
            ASSERT_EQ(SortNewRow(table, at, columns), WalkSort(model, at, sort.timeSort, sort.userSort))
                << "step " << step;
          } else if (what < 12) {
            model.clear();
            table.Clear();
            rowCount = 0;
          } else {
            const ModelRow row{std::to_string(nextId++), times.Next(), users.Next()};
            const size_t at = table.InsertRow(rowCount, TableRow(row));
            model.insert(model.begin() + long(at), row);
            size_t placed = at;
            size_t expected = at;
            if (rowCount > 0) {
              placed = SortNewRow(table, at, columns);
              expected = WalkSort(model, at, sort.timeSort, sort.userSort);
            }
            ASSERT_EQ(placed, expected) << "step " << step;
            ++rowCount;
            if (random() % 10 == 0) {
              // Taken out again where it now stands, as the point-only option does.
              model.erase(model.begin() + long(expected));
              ASSERT_TRUE(table.DeleteRow(placed));
              --rowCount;
            }
          }
          if (step % 8 == 0) {
            ASSERT_EQ(Ids(table), Ids(model)) << "step " << step;
          }
        }
        ASSERT_EQ(Ids(table), Ids(model));
      }
}

}  // namespace
}  // namespace vigil::test
