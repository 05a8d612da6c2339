// Record texts wider than their SQL columns, on the private MariaDB server in strict
// mode: each record field filled to its full width is stored cut to its column, in the
// MariaDB dialect and in the SQL Server dialect (whose statements carry only markers,
// so the same server takes them; the texts bound to the markers are checked as well).
#include "datastore/files/record_file.h"
#include "platform/codepage.h"
#include "platform/utf16_field.h"
#include "record2_fixture.h"
#include "sql_binding_recorder.h"
#include "sql_test_db.h"

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vigil::test {
namespace {

// `units` letters starting at `first` and running through the alphabet.
std::u16string Letters(size_t units, char16_t first) {
  std::u16string out;
  // The remainder wraps the run from Z back to A, so Letters(30, u'N') gives N to Z, then A to Z
  // again up to Q. Neighbouring letters differ, so a text that is shifted or cut one unit off does
  // not compare equal.
  for (size_t i = 0; i < units; ++i) out.push_back(char16_t(u'A' + (first - u'A' + i) % 26));
  return out;
}

// A character outside the basic plane: two UTF-16 units.
const std::u16string kPair = u"\U00020000";

// A text of exactly N units is accepted and then leaves no terminating zero. A longer one fails
// the test and leaves the field as it was, but the assertion returns only from Fill, so the caller
// goes on.
template <size_t N>
void Fill(char16_t (&field)[N], const std::u16string& text) {
  ASSERT_LE(text.size(), N);
  // Clears the whole field first, because some callers refill a field that already holds a longer
  // or different text.
  std::memset(field, 0, sizeof field);
  std::memcpy(field, text.data(), text.size() * sizeof(char16_t));
}

struct Engine {
  const char* name;
  int code;
};
const Engine kEngines[] = {{"MariaDB", ZOdbcConnection::kEngineMariaDB},
                           {"SQL Server", ZOdbcConnection::kEngineMSSQL}};

// Runs the store in database mode against a scratch database of its own. The connection and the
// schema must be in place before a test writes, and a fatal failure in SetUp keeps the test body
// from running.
class TextWidthStore : public Store2Test {
 protected:
  void SetUp() override {
    Store2Test::SetUp();
    ASSERT_TRUE(ConnectTo(m_store.m_odbc, m_db.Name()));
    ASSERT_TRUE(m_store.m_dbMariaDB.CheckAndUpgradeSchema(m_store.m_odbc));
    m_store.m_bDbMode = 1;
    m_store.m_bHugeDoorGroupMode = 1;
    // Drops whatever the setup reported, so that a test can take an empty message list as proof
    // that its own writes raised nothing.
    m_messages.Clear();
  }
  ZOdbcConnection& Conn() { return m_store.m_odbc; }
  // The statements pick their dialect by the connection's engine code.
  void UseEngine(const Engine& engine) { Conn().m_nEngine = engine.code; }
  std::u16string Cell(const wxString& sql) {
    const auto rows = m_db.Rows(sql);
    return rows.empty() || rows[0].empty() ? u"<none>" : ToU16(rows[0][0]);
  }

  ScratchDatabase m_db;
};

// Every text field of a user at its full width (the record keeps one unit for the zero).
// NAME_FIRST holds 31 letters for 30 places; POST_ADDRESS 59 units for 50 places, with a
// pair across the 50th place, which goes whole.
struct UserTexts {
  // Serves both as the key into the bound texts and as the column name in the SELECT, so it must
  // match the schema's spelling exactly.
  const char* column;
  std::u16string written;
  std::u16string stored;
};

// Fills the record and returns what was written and what the columns should hold. Callers pick
// entries by position, texts[1] for the name and texts[8] for the postal address, so a new entry
// must not shift these.
std::vector<UserTexts> FillFullWidthUser(UserRecord& rec) {
  // Must come first, since it resets the whole record and would wipe the card number and the
  // texts.
  FillBlankUserRecord(rec);
  rec.accMode = 0x80;
  // A card number of zero counts as no card, so the user gets a real one.
  SetUserCardNumber(rec, 0x4242);
  // 49 letters, 2 units for the pair and 8 letters make 59 units. The pair takes places 50 and 51,
  // so a plain cut at 50 would leave half a character; the expected text therefore ends after 49.
  const std::u16string address = Letters(49, u'P') + kPair + Letters(8, u'Q');
  std::vector<UserTexts> texts = {
      {"ALIAS", Letters(19, u'A'), Letters(19, u'A')},
      {"NAME_FIRST", Letters(31, u'N'), Letters(30, u'N')},
      {"EMPLOY_ID", Letters(19, u'E'), Letters(19, u'E')},
      {"CITIZEN_ID", Letters(19, u'C'), Letters(19, u'C')},
      {"CAR_PLATE", Letters(15, u'R'), Letters(15, u'R')},
      {"TEL_1", Letters(19, u'T'), Letters(19, u'T')},
      {"TEL_2", Letters(19, u'U'), Letters(19, u'U')},
      {"EMAIL", Letters(39, u'M'), Letters(39, u'M')},
      {"POST_ADDRESS", address, Letters(49, u'P')},
  };
  // The indexes follow the order of the list above; swapping two entries there without swapping
  // them here would put a text into the wrong field.
  Fill(rec.alias, texts[0].written);
  Fill(rec.name, texts[1].written);
  Fill(rec.employId, texts[2].written);
  Fill(rec.citizenId, texts[3].written);
  Fill(rec.carPlate, texts[4].written);
  Fill(rec.tel1, texts[5].written);
  Fill(rec.tel2, texts[6].written);
  Fill(rec.email, texts[7].written);
  Fill(rec.postAddress, texts[8].written);
  return texts;
}

// The texts bound to the markers of an "INSERT INTO t ( a,b,... ) VALUES ( ?,?,... )",
// by column name.
std::map<std::string, std::u16string> BoundByColumn(const PreparedStatement& insert) {
  std::map<std::string, std::u16string> out;
  const size_t open = insert.sql.find('(');
  const size_t close = insert.sql.find(')', open);
  std::string list = insert.sql.substr(open + 1, close - open - 1);
  int marker = 1;
  size_t start = 0;
  // The last name has no comma after it, so its end is taken as list.size() and start becomes size
  // + 1, which ends the loop. For "a,b" start goes 0, 2, 4.
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    std::string column = list.substr(start, comma - start);
    column.erase(0, column.find_first_not_of(' '));
    column.erase(column.find_last_not_of(' ') + 1);
    // The marker number advances for every column, also when no text was bound to it. Such a
    // column is left out of the result, and the ones after it keep their right numbers.
    const auto text = insert.texts.find(marker++);
    if (text != insert.texts.end()) out[column] = text->second;
    start = comma + 1;
  }
  return out;
}

TEST_F(TextWidthStore, UserAtFullWidthIsStoredCutToItsColumns) {
  int address = 10;
  for (const Engine& engine : kEngines) {
    SCOPED_TRACE(engine.name);
    UseEngine(engine);
    UserRecord in;
    const std::vector<UserTexts> texts = FillFullWidthUser(in);
    // Created before the write so that the INSERT is among the recorded statements, and anew for
    // each engine so that the two runs stay apart.
    BindingRecorder recorder;
    ASSERT_TRUE(m_store.WriteUserRecord(Conn(), address, in));
    EXPECT_TRUE(m_messages.Texts().empty());

    const std::vector<PreparedStatement> statements = recorder.Statements();
    // Points into the statements vector above, which must stay alive and unchanged while the
    // pointer is used.
    const PreparedStatement* insert = nullptr;
    for (const PreparedStatement& s : statements)
      if (s.sql.rfind("INSERT INTO Tbl_users_profile", 0) == 0) insert = &s;
    ASSERT_NE(nullptr, insert);
    const auto bound = BoundByColumn(*insert);
    for (const UserTexts& t : texts) {
      SCOPED_TRACE(t.column);
      // Stops here if the column had no bound text, since bound.at would throw on a missing key.
      ASSERT_EQ(1u, bound.count(t.column));
      // Strict mode refuses a text that is too wide instead of shortening it, so the cut has to be
      // made before binding. The bound text and the stored cell are therefore checked separately.
      EXPECT_EQ(Utf8FromUtf16(t.stored), Utf8FromUtf16(bound.at(t.column)));
      EXPECT_EQ(Utf8FromUtf16(t.stored),
                Utf8FromUtf16(Cell(wxString::Format("SELECT %s FROM Tbl_users_profile WHERE ADDR_of_CTL=%d;",
                                                    t.column, address))));
    }

    UserRecord out;
    ASSERT_TRUE(m_store.ReadUserRecord(Conn(), address, out));
    EXPECT_EQ(Utf8FromUtf16(texts[1].stored), std::string(LoadU16Field(out.name).utf8_str()));
    EXPECT_EQ(Utf8FromUtf16(texts[8].stored), std::string(LoadU16Field(out.postAddress).utf8_str()));
    // Alias and e-mail fit their columns whole, so they must come back equal to the input and not
    // to a cut form.
    EXPECT_EQ(LoadU16Field(in.alias), LoadU16Field(out.alias));
    EXPECT_EQ(LoadU16Field(in.email), LoadU16Field(out.email));

    // Saving the user again updates the row with the same cut texts.
    ASSERT_TRUE(m_store.WriteUserRecord(Conn(), address, in));
    EXPECT_EQ(u"1", Cell(wxString::Format("SELECT COUNT(*) FROM Tbl_users_profile WHERE ADDR_of_CTL=%d;",
                                          address)));
    EXPECT_TRUE(m_messages.Texts().empty());
    // The next engine gets an address without a row, so its first write is again an INSERT, which
    // the search above relies on.
    ++address;
  }
}

TEST_F(TextWidthStore, UserFileWithFullWidthUsersIsMigratedAtStart) {
  // The file below has room for ten records, and the two filled addresses, 1 and 4, lie within
  // this limit.
  m_store.m_nMaxUsers = 6;
  std::string bytes(10 * kUserRecordSize, '\0');
  UserRecord wide;
  const std::vector<UserTexts> texts = FillFullWidthUser(wide);
  // A user's address is its record index in the file, so user 4 starts at 4 * kUserRecordSize. The
  // other records stay all zero and must produce no rows.
  for (int address : {1, 4}) std::memcpy(bytes.data() + address * kUserRecordSize, &wide, sizeof wide);
  WriteFileBytes(Data("Default.usr"), bytes);

  ASSERT_TRUE(m_store.InitUserFile());
  EXPECT_TRUE(m_messages.Texts().empty());
  EXPECT_FALSE(Exists("Default.usr"));
  EXPECT_TRUE(Exists("Default.usr_prev"));
  const auto rows = m_db.Rows("SELECT ADDR_of_CTL, NAME_FIRST, POST_ADDRESS FROM Tbl_users_profile "
                              "ORDER BY ADDR_of_CTL;");
  ASSERT_EQ(2u, rows.size());
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(i == 0 ? "1" : "4", rows[i][0].ToStdString());
    EXPECT_EQ(Utf8FromUtf16(texts[1].stored), std::string(rows[i][1].utf8_str()));
    EXPECT_EQ(Utf8FromUtf16(texts[8].stored), std::string(rows[i][2].utf8_str()));
  }
}

// One text of an entity written at the full width of its record field (or, for names
// the caller passes in, wider than the column) and read back from its column.
struct EntityCase {
  const char* entity;
  size_t written;  // units written
  size_t stored;   // units the column keeps
  // Writes the text under a fixed key and returns whether the store accepted it. The query beside
  // it must read that same key.
  std::function<bool(CClientRecordStore&, const std::u16string&)> write;
  const char* query;
};

TEST_F(TextWidthStore, EveryEntityTextIsCutToItsColumn) {
  // The cases for door groups, duties and departments read a whole list, change one entry and
  // write the list back, so the lists are set up first.
  ASSERT_TRUE(m_store.InitDoorGroupNames());
  ASSERT_TRUE(m_store.InitDutyNames());
  ASSERT_TRUE(m_store.InitDepartments());
  const auto text = [](const std::u16string& units) { return FromU16(units); };
  const std::vector<EntityCase> cases = {
      {"user name", 31, 30,
       [&](CClientRecordStore& s, const std::u16string& t) {
         UserRecord rec;
         FillFullWidthUser(rec);
         Fill(rec.name, t);
         return s.WriteUserRecord(Conn(), 1, rec);
       },
       "SELECT NAME_FIRST FROM Tbl_users_profile WHERE ADDR_of_CTL=1;"},
      {"user postal address", 59, 50,
       [&](CClientRecordStore& s, const std::u16string& t) {
         UserRecord rec;
         FillFullWidthUser(rec);
         // Replaces the address that holds the pair with plain letters, so here the cut falls at
         // exactly 50 units and not at 49.
         Fill(rec.postAddress, t);
         return s.WriteUserRecord(Conn(), 2, rec);
       },
       "SELECT POST_ADDRESS FROM Tbl_users_profile WHERE ADDR_of_CTL=2;"},
      {"door name", CClientRecordStore::kDoorNameChars - 1, 20,
       [&](CClientRecordStore& s, const std::u16string& t) {
         // Door 130 is found under Door_id 2 and Door_idH 1, that is 1 * 128 + 2, so the case also
         // covers a door number that needs the high part.
         s.SetDoorName(3, 130, text(t));
         // No result is taken from SetDoorName; a failed write shows up through the message list
         // or the cell instead.
         return true;
       },
       "SELECT Name FROM Tbl_AreaDoorName WHERE Area_id=3 AND Door_id=2 AND Door_idH=1;"},
      {"I/O point name given by the caller", 25, 20,
       [&](CClientRecordStore& s, const std::u16string& t) { return s.SetIoPointName(2, 7, 600, text(t)); },
       "SELECT Name FROM Tbl_AreaIOName WHERE Area_id=2 AND Ctl_id=7 AND Pp_addr=600;"},
      {"door group name", kDoorGroupNameChars - 1, 127,
       [&](CClientRecordStore& s, const std::u16string& t) {
         DoorGroupNames names;
         EXPECT_TRUE(s.ReadDoorGroupNames(names));
         Fill(names[9], t);
         return s.WriteDoorGroupNames(names);
       },
       "SELECT Name FROM Tbl_DoorGroupName WHERE fid=9;"},
      {"duty name", kDutyNameChars - 1, 30,
       [&](CClientRecordStore& s, const std::u16string& t) {
         DutyNames names;
         EXPECT_TRUE(s.ReadDutyNames(names));
         Fill(names[4], t);
         return s.WriteDutyNames(names);
       },
       "SELECT Name FROM Tbl_DutyName WHERE fid=4;"},
      {"department", kDepartmentNameChars - 1, 30,
       [&](CClientRecordStore& s, const std::u16string& t) {
         DepartmentNames names;
         s.ReadDepartments(names);
         Fill(names[5], t);
         return s.WriteDepartments(names);
       },
       "SELECT Name FROM Tbl_Department WHERE fid=5;"},
      {"second-level department", kDepartmentNameChars - 1, 30,
       [&](CClientRecordStore& s, const std::u16string& t) {
         DepartmentNames names;
         s.ReadSecondDepartments(names);
         Fill(names[6], t);
         return s.WriteSecondDepartments(names);
       },
       "SELECT Name FROM Tbl_Department_2nd WHERE fid=6;"},
      {"lift name", 16, 16,
       [&](CClientRecordStore& s, const std::u16string& t) {
         LiftRecord rec;
         FillDefaultLiftRecord(rec, 2);
         Fill(rec.name, t);
         return s.WriteLiftRecord(Conn(), 2, rec);
       },
       "SELECT Name FROM Tbl_AreaLiftFloor WHERE LiftID=2;"},
      {"lift floor label", 16, 12,
       [&](CClientRecordStore& s, const std::u16string& t) {
         LiftRecord rec;
         FillDefaultLiftRecord(rec, 3);
         // The labels count from 0 and the columns from 1, so labels[63] is read back from
         // Label64.
         Fill(rec.labels[63], t);
         return s.WriteLiftRecord(Conn(), 3, rec);
       },
       "SELECT Label64 FROM Tbl_AreaLiftFloor WHERE LiftID=3;"},
      {"notification token", 64, 64,
       [&](CClientRecordStore& s, const std::u16string& t) {
         LineTokenRecord rec{};
         Fill(rec.token, t);
         return s.WriteUserLineToken(Conn(), 3, rec);
       },
       "SELECT LineToken FROM Tbl_users_LineToken WHERE ADDR_of_CTL=3;"},
      {"notification remark", 31, 31,
       [&](CClientRecordStore& s, const std::u16string& t) {
         LineTokenRecord rec{};
         Fill(rec.remark, t);
         return s.WriteUserLineToken(Conn(), 4, rec);
       },
       "SELECT Remark FROM Tbl_users_LineToken WHERE ADDR_of_CTL=4;"},
  };
  char16_t first = u'A';
  for (const Engine& engine : kEngines) {
    UseEngine(engine);
    for (const EntityCase& c : cases) {
      SCOPED_TRACE(std::string(engine.name) + ": " + c.entity);
      // Each write starts at another letter. With twelve cases the user name starts at A for
      // MariaDB and at M for SQL Server, so a row left over from the first engine cannot pass for
      // the second one's write.
      const std::u16string written = Letters(c.written, first++);
      EXPECT_TRUE(c.write(m_store, written));
      EXPECT_TRUE(m_messages.Texts().empty());
      // Keeps a message from one case from failing the cases after it.
      m_messages.Clear();
      EXPECT_EQ(Utf8FromUtf16(written.substr(0, c.stored)), Utf8FromUtf16(Cell(c.query)));
    }
  }
}

}  // namespace
}  // namespace vigil::test
