/*
 * Builds a record store for one test, on plain files or on a scratch MariaDB database, and renders
 * what is stored as a string for comparing before and after. SetUp fixes the data path and the
 * mode before it loads door names and groups, so the loading calls meet the chosen store. The
 * snapshots read the files or tables directly, while SetGroup writes through the store.
 */
#include "access_store_fixture.h"

#include "platform/profile.h"

#include <sys/stat.h>

namespace vigil::test {

void AccessStoreTest::SetUp() {
  // Data() appends a bare file name to this, so the slash must be part of it.
  m_data = m_tmp.File("data") + "/";
  ASSERT_EQ(0, ::mkdir(m_data.c_str(), 0755));
  OpenAppProfile(wxString::FromUTF8(m_tmp.File("profile.conf")));
  AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(m_data));
  m_store.m_bHugeDoorGroupMode = 1;
  if (SqlMode()) {
    m_db = std::make_unique<ScratchDatabase>();
    ASSERT_TRUE(ConnectTo(m_store.m_odbc, m_db->Name()));
    ASSERT_TRUE(m_store.m_dbMariaDB.CheckAndUpgradeSchema(m_store.m_odbc));
    m_store.m_bDbMode = 1;
  }
  m_store.InitDoorNames();
  ASSERT_TRUE(m_store.InitDoorGroupNames());
  ASSERT_TRUE(m_store.InitAreaDoorGroups(Conn()));
  ASSERT_TRUE(m_messages.Texts().empty());
}

namespace {

std::string Rows(ScratchDatabase& db, const wxString& sql) {
  std::string out;
  for (const auto& row : db.Rows(sql)) {
    for (const auto& cell : row) out += cell.ToStdString(wxConvUTF8) + "|";
    out += "\n";
  }
  return out;
}

}  // namespace

std::string AccessStoreTest::StoredDoorNames() {
  if (!SqlMode()) return ReadFileBytes(Data("Default.dor"));
  // A row with an empty name and no row both mean a door without a name.
  return Rows(*m_db, "SELECT Area_id,Door_id,Door_idH,HEX(Name) FROM Tbl_AreaDoorName WHERE Name <> '' "
                     "ORDER BY Area_id,Door_idH,Door_id;");
}

std::string AccessStoreTest::StoredDoorGroups() {
  if (!SqlMode()) return ReadFileBytes(Data("Default.grp"));
  // HEX keeps the bits clear of the separators Rows adds; ORDER BY makes two snapshots comparable
  // as text.
  return Rows(*m_db, "SELECT Dgroup,link,level,holiday,HEX(DoorBits) FROM Tbl_AreaDoorGroup ORDER BY Dgroup;");
}

void AccessStoreTest::SetGroup(unsigned group, uint8_t linkHoliday, uint8_t level,
                               std::initializer_list<std::pair<int, int>> doors) {
  AreaDoorGroupRecord rec{};
  rec.linkHoliday = linkHoliday;
  rec.level = level;
  // An area takes 32 bytes, one bit per door: area 1, door 10 sets bit 2 (0x04) of byte 33.
  for (const auto& [area, door] : doors) rec.doorBits[32 * area + door / 8] |= uint8_t(1u << (door % 8));
  ASSERT_EQ(1, m_store.WriteAreaDoorGroup(Conn(), group, rec));
}

std::string ModeName(const ::testing::TestParamInfo<StoreMode>& info) {
  return info.param == StoreMode::kSql ? "Sql" : "Files";
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    // Steps over CR LF. A last line without it is still kept, and JoinLines then gives it one.
    start = end + 2;
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\r\n";
  return out;
}

}  // namespace vigil::test
