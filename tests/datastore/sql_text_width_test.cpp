// Texts bound to the client's text columns are cut to the width of the column's type in
// each dialect, by UTF-16 units and never inside a surrogate pair.
#include "datastore/schema/db_dialect.h"
#include "datastore/schema/schema_tables.h"
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace vigil {
namespace {

// Checks that a bound text is cut to its column's width. TextTypeWidth takes the width out of a
// type string, and each dialect's TextParam looks up the column and shortens the text it binds.
// The tests go from bare type strings to the whole schema in both dialects, then to known narrow
// columns and to lookups that cut nothing. A width of 0 stands for no limit.
TEST(TextColumnWidth, TypesOfFixedWidth) {
  const struct {
    const char* type;
    size_t width;
  } cases[] = {
      {"nchar(30)", 30},     {"NVARCHAR(128)", 128}, {"VARCHAR(12)", 12}, {"char(20)", 20},
      {"nvarchar(50)", 50},  {"NVARCHAR(max)", 0},   {"INTEGER", 0},      {"BINARY(2) DEFAULT 0", 0},
      {"CHAR()", 0},         {"MEDIUMBLOB", 0},      {"DATETIME", 0},
  };
  // A number in brackets counts for character types alone: BINARY(2) gives 0, as do CHAR() and
  // NVARCHAR(max), which name no number.
  for (const auto& c : cases) EXPECT_EQ(c.width, TextTypeWidth(c.type)) << c.type;
}

// `units` letters, then `tail`.
std::u16string Text(size_t units, const std::u16string& tail = u"") {
  return std::u16string(units, u'x') + tail;
}

TEST(TextColumnWidth, EveryTextColumnOfEveryTableInBothDialects) {
  const CVigilClientDB_MariaDB maria;
  const CVigilClientDB_MSSQL mssql;
  int checked = 0;
  for (const CVigilClientDB_Base* dialect : {static_cast<const CVigilClientDB_Base*>(&maria),
                                              static_cast<const CVigilClientDB_Base*>(&mssql)}) {
    for (const SchemaTable& table : SchemaTables()) {
      for (const SchemaColumn& column : table.columns) {
        const size_t width = TextTypeWidth(dialect->ColumnType(column));
        if (width == 0) continue;
        SCOPED_TRACE(std::string((table.name + "." + column.name).utf8_str()));
        // The lambda returns a value, so it checks with EXPECT; ASSERT would need a void function.
        const auto bound = [&](const std::u16string& text) {
          const SqlParam p = dialect->TextParam(table.name, column.name, FromU16(text));
          EXPECT_EQ(SqlParam::Kind::Text, p.GetKind());
          return p.TextValue();
        };
        EXPECT_EQ(Text(width), bound(Text(width + 7)));
        EXPECT_EQ(Text(width), bound(Text(width)));
        // The subtraction is unsigned, so this holds for columns at least three units wide.
        EXPECT_EQ(Text(width - 3), bound(Text(width - 3)));
        // A pair across the last place goes whole; a pair that ends on it stays.
        EXPECT_EQ(Text(width - 1), bound(Text(width - 1, u"\U00020000z")));
        // With width 30, the text above is 29 letters, a pair and z: a cut at 30 would halve the
        // pair, so 29 units stay. Here 28 letters and the pair make exactly 30, and just the z
        // goes.
        EXPECT_EQ(Text(width - 2, u"\U00020000"), bound(Text(width - 2, u"\U00020000z")));
        ++checked;
      }
    }
  }
  // Without this count the test would pass if each width came out as 0 and each column were
  // skipped.
  EXPECT_GT(checked, 2 * 80) << "both dialects, the 64 floor labels among them";
}

TEST(TextColumnWidth, ColumnsNarrowerThanTheirRecordFields) {
  const CVigilClientDB_MariaDB maria;
  const CVigilClientDB_MSSQL mssql;
  const struct {
    const char* table;
    const char* column;
    size_t width;
  } known[] = {{"Tbl_users_profile", "NAME_FIRST", 30}, {"Tbl_users_profile", "POST_ADDRESS", 50},
               {"Tbl_AreaDoorName", "Name", 20},        {"Tbl_AreaLiftFloor", "Label64", 12},
               {"Tbl_DutyName", "Name", 30},            {"Tbl_Department_2nd", "Name", 30}};
  // The 99 letters exceed each width listed, so the bound size is the width itself.
  for (const auto& k : known) {
    EXPECT_EQ(k.width, maria.TextParam(k.table, k.column, FromU16(Text(99))).TextValue().size())
        << k.table << "." << k.column;
    EXPECT_EQ(k.width, mssql.TextParam(k.table, k.column, FromU16(Text(99))).TextValue().size())
        << k.table << "." << k.column;
  }
}

TEST(TextColumnWidth, ColumnsWithoutAFixedTextWidthBindTheWholeText) {
  // A date column, an unknown column and an unknown table each leave all 300 letters in place.
  const CVigilClientDB_MSSQL mssql;
  const std::u16string text = Text(300);
  EXPECT_EQ(text, mssql.TextParam("Tbl_users_profile", "BEGIN_DATE", FromU16(text)).TextValue());
  EXPECT_EQ(text, mssql.TextParam("Tbl_users_profile", "NO_SUCH", FromU16(text)).TextValue());
  EXPECT_EQ(text, mssql.TextParam("Tbl_NoSuch", "Name", FromU16(text)).TextValue());
}

}  // namespace
}  // namespace vigil
