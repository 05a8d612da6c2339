// The row operations the decoder's tail uses to keep a new row in order.
#include "eventlog/decode/event_row_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vigil::test {
namespace {

// A table whose rows hold `texts` in column 1, and their own index (as text) in column 0
// with the index as item data, so that moved rows can be followed.
EventRowTable Rows(const std::vector<std::string>& texts) {
  EventRowTable table;
  for (size_t i = 0; i < texts.size(); ++i) {
    EventRow row;
    row.text[0] = wxString::Format("%zu", i);
    row.text[1] = wxString::FromUTF8(texts[i]);
    // Images cycle through 0, 1 and 2, so row 5 carries image 2. The item data keeps the index in
    // its low digits, 0x10000005 for row 5, and so still names the original row after a move.
    row.image = static_cast<int>(i % 3);
    row.itemData = 0x10000000u + static_cast<uint32_t>(i);
    table.InsertRow(table.Count(), row);
  }
  return table;
}

std::vector<std::string> Column(const EventRowTable& table, int column) {
  std::vector<std::string> out;
  for (size_t i = 0; i < table.Count(); ++i) out.push_back(table.Text(i, column).utf8_string());
  return out;
}

// The new row is compared with the one above it and climbs while that text is greater. An equal,
// smaller or empty text ends the climb. For C, "", D, B the new B passes D and stops below the
// empty cell, giving 2, although C further up is greater too.
TEST(EventRows, FindSortPositionWalksUpOverGreaterTexts) {
  const struct {
    const char* name;
    std::vector<std::string> texts;  // the last one is the new row
    // Where the new row belongs, or -1 when it stays where it is. The same -1 answers a row or
    // column that does not exist.
    int position;
  } cases[] = {
      {"before_c_and_d", {"A", "C", "D", "B"}, 1},
      {"in_order", {"A", "B"}, -1},
      {"equal_text_stays", {"A", "B", "B"}, -1},
      {"empty_cell_directly_above", {"C", "", "B"}, -1},
      {"stops_at_empty_cell", {"C", "", "D", "B"}, 2},
      {"to_the_top", {"C", "D", "B"}, 0},
      {"case_sensitive", {"a", "B"}, 0},
      {"first_row", {"B"}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EventRowTable table = Rows(c.texts);
    const size_t last = c.texts.size() - 1;
    EXPECT_EQ(table.FindSortPosition(last, 1), c.position);
    EXPECT_EQ(Column(table, 1), c.texts) << "finding a place moves nothing";
    const int column[] = {1};
    // Unlike FindSortPosition, SortNewRow moves the row, and it returns the index where the row
    // ended up, which is its old index if it did not move.
    const size_t placed = SortNewRow(table, last, column);
    EXPECT_EQ(placed, c.position < 0 ? last : size_t(c.position));
    // Column 0 still holds the index the row was built with, so the new row can be told from
    // another with an equal text, as in A, B, B.
    EXPECT_EQ(table.Text(placed, 0), wxString::Format("%zu", last)) << "the new row is there";
  }
  EventRowTable table = Rows({"A", "B"});
  EXPECT_EQ(table.FindSortPosition(2, 1), -1) << "no such row";
  EXPECT_EQ(table.FindSortPosition(1, kEventColumns), -1) << "no such column";
}

TEST(EventRows, SwapRowsExchangesTextsImageAndItemData) {
  EventRowTable table = Rows({"r0", "r1", "r2", "r3"});
  ASSERT_EQ(table.SwapRows(3, 0), 1);
  EXPECT_EQ(Column(table, 1), (std::vector<std::string>{"r3", "r1", "r2", "r0"}));
  EXPECT_EQ(table.Row(0).itemData, 0x10000003u);
  EXPECT_EQ(table.Row(0).image, 0);
  EXPECT_EQ(table.Row(3).itemData, 0x10000000u);
  ASSERT_EQ(table.SwapRows(1, 2), 1) << "neighbours";
  EXPECT_EQ(Column(table, 1), (std::vector<std::string>{"r3", "r2", "r1", "r0"}));

  // With four rows, index 4 is the first one out of range. A row paired with itself counts as
  // refused as well, and the order is compared after each pair.
  const struct {
    int a, b;
  } refused[] = {{4, 0}, {0, 4}, {2, 2}, {-1, 1}};
  for (const auto& r : refused) {
    SCOPED_TRACE(testing::Message() << r.a << "," << r.b);
    EXPECT_EQ(table.SwapRows(r.a, r.b), 0);
    EXPECT_EQ(Column(table, 1), (std::vector<std::string>{"r3", "r2", "r1", "r0"})) << "nothing changed";
  }
}

TEST(EventRows, MoveRowKeepsTextsImageAndItemData) {
  EventRowTable up = Rows({"r0", "r1", "r2", "r3", "r4", "r5"});
  // The target is an index in the table before the move. Going up, the row lands on that very
  // index, since the old copy is removed from below it.
  ASSERT_EQ(up.MoveRow(5, 2), 1);
  EXPECT_EQ(Column(up, 1), (std::vector<std::string>{"r0", "r1", "r5", "r2", "r3", "r4"}));
  EXPECT_EQ(up.Row(2).itemData, 0x10000005u);
  EXPECT_EQ(up.Row(2).image, 2);

  EventRowTable down = Rows({"r0", "r1", "r2", "r3", "r4", "r5"});
  ASSERT_EQ(down.MoveRow(2, 5), 1);
  EXPECT_EQ(Column(down, 1), (std::vector<std::string>{"r0", "r1", "r3", "r4", "r2", "r5"}))
      << "inserted at 5, then the old row 2 deleted: the moved row ends at 4";
  EXPECT_EQ(down.Row(4).itemData, 0x10000002u);

  EXPECT_EQ(down.MoveRow(3, 3), 0);
  EXPECT_EQ(down.MoveRow(7, 0), 0) << "no such row";
  EXPECT_EQ(down.Count(), 6u);
}

TEST(EventRows, RowsInsertedAfterAClearOrADeleteShowOnlyTheirOwnTexts) {
  EventRowTable table = Rows({"r0", "r1", "r2", "r3"});
  ASSERT_TRUE(table.DeleteRow(1));
  EXPECT_FALSE(table.DeleteRow(3)) << "no row any more";
  EXPECT_EQ(Column(table, 1), (std::vector<std::string>{"r0", "r2", "r3"}));
  table.Clear();
  EXPECT_EQ(table.Count(), 0u);
  EXPECT_EQ(table.FindSortPosition(5, 1), -1) << "no such row";
  EXPECT_EQ(table.SwapRows(0, 1), 0) << "no rows";

  // The decoder builds each row in the same EventRow, emptied in between.
  EventRow row;
  row.text[1] = "new";
  EXPECT_EQ(table.InsertRow(0, row), 0u);
  // The same EventRow is used again, so without this the second row would also show "new" in
  // column 1.
  for (wxString& text : row.text) text.clear();
  row.text[2] = "second";
  EXPECT_EQ(table.InsertRow(0, row), 0u) << "inserted in front of the first";
  ASSERT_EQ(table.Count(), 2u);
  EXPECT_EQ(Column(table, 1), (std::vector<std::string>{"", "new"}));
  EXPECT_EQ(Column(table, 2), (std::vector<std::string>{"second", ""}));
  EXPECT_EQ(Column(table, 0), (std::vector<std::string>{"", ""}));
  // InsertRow returns the index really used: 9 is past the two rows present, so the row goes in at
  // 2.
  EXPECT_EQ(table.InsertRow(9, row), 2u) << "past the end: appended";
}

// Texts come back exactly as they went in, report columns beyond the eleventh included,
// and sorting compares them as the toolkit's strings compare.
TEST(EventRows, TextsKeptOnceComeBackExactly) {
  // "0001" appears twice to cover a repeated text. The single characters include a lone surrogate
  // and a value above the Unicode range, which a trip through UTF-8 could not be relied on to
  // preserve, so the checks below compare wxString values directly.
  const std::vector<wxString> texts = {
      L"", L"0001", L"08:00:01", wxString::FromUTF8("(M03)無效卡片"), L"café",
      wxString(1, wchar_t(0x1F600)), wxString(1, wchar_t(0xD800)), wxString(1, wchar_t(0x7FFFFFFF)),
      wxString(300, L'x'), wxString((1 << 20) + 5, L'y'), L"0001",
  };
  EventRowTable table;
  for (size_t i = 0; i < texts.size(); ++i) {
    EventRow row;
    row.text[2] = texts[i];
    // Column 39 gets the list in reverse, so row 0 holds "" in column 2 and "0001" in column 39,
    // and a mix-up of rows or columns shows.
    row.SetText(39, texts[texts.size() - 1 - i]);
    row.image = int(i);
    row.itemData = 0x80000000u | uint32_t(i);
    table.InsertRow(table.Count(), row);
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(table.Text(i, 2) == texts[i]);
    EXPECT_TRUE(table.Text(i, 39) == texts[texts.size() - 1 - i]);
    EXPECT_TRUE(table.Text(i, 40).empty());
    const EventRow row = table.Row(i);
    EXPECT_TRUE(row.Text(39) == texts[texts.size() - 1 - i]);
    EXPECT_EQ(table.Image(i), int(i));
    EXPECT_EQ(table.ItemData(i), 0x80000000u | uint32_t(i));
  }
  for (size_t a = 0; a < texts.size(); ++a)
    for (size_t b = 0; b < texts.size(); ++b) {
      EventRowTable pair;
      EventRow row;
      row.text[1] = texts[a];
      pair.InsertRow(0, row);
      row.text[1] = texts[b];
      pair.InsertRow(1, row);
      // The expected rule written out: the upper text must be non-empty and greater. With "0001"
      // above an empty new text the new row moves to 0; the other way round it stays, and so do
      // equal texts.
      const bool above = !texts[a].empty() && texts[a].compare(texts[b]) > 0;
      EXPECT_EQ(pair.FindSortPosition(1, 1), above ? 0 : -1) << a << " " << b;
    }
}

}  // namespace
}  // namespace vigil::test
