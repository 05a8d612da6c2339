/*
 * Answers the event decoder's lookups from in-memory maps, builds 100-byte event records by byte
 * offset, and prepares the profile and data files that the decoder tests read. A test fills the
 * maps, directly or through the shared installation, and the lookup overrides then search them; a
 * missing key gives an empty answer or appends nothing. The record builder's setters change one
 * record in place, so a later call overwrites what an earlier one put at the same offset. The
 * fixture's setup opens the profile, writes the names file, fills the tables and copies the user
 * limit into the decoder settings.
 */
#include "event_test_data.h"

#include "eventlog/reader/eventlog_row.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "test_support.h"

#include <cstring>

namespace vigil::test {

void TableLookup::AddUser(int address, const wxString& name, const wxString& employId, int dep1,
                          int dep2) {
  UserRecord rec{};
  StoreU16Field(rec.name, name);
  StoreU16Field(rec.employId, employId);
  rec.dep1 = static_cast<uint8_t>(dep1 & 0xFF);
  rec.dep2 = static_cast<uint8_t>(dep2 & 0xFF);
  // Department numbers have ten bits: the low eight stay in dep1 and dep2, bits 8-9 of dep1 go to
  // bits 6-7 here and those of dep2 to bits 4-5. Department 257 becomes dep1 = 1 and gender =
  // 0x40.
  rec.gender = static_cast<uint8_t>(((dep1 >> 8) & 3) << 6 | ((dep2 >> 8) & 3) << 4);
  users[address] = rec;
}

bool TableLookup::ReadUserRecord(int address, UserRecord& rec) {
  // Cleared before the range check, so a refused read also leaves a zeroed record. An address in
  // range without a stored user succeeds with that empty record.
  rec = UserRecord{};
  if (address < 0 || address >= maxUsers || unreadable.count(address)) return false;
  auto it = users.find(address);
  if (it != users.end()) rec = it->second;
  return true;
}

void TableLookup::AppendDoorName(uint8_t area, uint8_t door, wxString& out) {
  auto it = doors.find({area, door});
  if (it != doors.end()) out += it->second;
}

const AreaDoorGroupRecord* TableLookup::GetAreaDoorGroup(uint8_t group) {
  auto it = doorGroups.find(group);
  // The pointer leads into the map and stays valid until that entry is erased.
  return it == doorGroups.end() ? nullptr : &it->second;
}

bool TableLookup::GetIoPointName(uint8_t area, uint8_t node, uint16_t point, wxString& name) {
  auto it = ioNames.find({area, node, point});
  if (it == ioNames.end()) return false;
  name = it->second;
  return true;
}

void TableLookup::AppendAreaName(uint8_t area, wxString& out) {
  auto it = areas.find(area);
  if (it != areas.end()) out += it->second;
}

wxString TableLookup::GetNodeName(uint8_t area, uint8_t node) {
  auto it = nodeNames.find({area, node});
  return it == nodeNames.end() ? wxString() : it->second;
}

uint8_t TableLookup::GetNodeFamily(uint8_t area, uint8_t node) {
  auto it = families.find({area, node});
  return it == families.end() ? 0 : it->second;
}

wxString TableLookup::GetOperatorName(int index) {
  auto it = operators.find(index);
  return it == operators.end() ? wxString() : it->second;
}

RecordBuilder::RecordBuilder() {
  m_record.LOG_LEN = 24;
  m_record.LOG_TYPE = 1;
  m_record.AREA_CODE = 1;
  m_record.day = 7;
  m_record.month = 3;
  m_record.year = 26;
  // Worked out for the default date only; changing the date bytes later leaves the weekday as it
  // is.
  m_record.weekday = EventWeekday(2026, 3, 7);
  m_record.hour = 8;
  Node(5);
  Byte(10, 1);
  Byte(19, 3);
}

RecordBuilder& RecordBuilder::Code(uint8_t code) {
  m_record.LOG_CODE = code;
  return *this;
}

RecordBuilder& RecordBuilder::Message(uint8_t messageCode) {
  m_record.LOG_TYPE = 0;
  m_record.LOG_CODE = 0;
  Byte(10, messageCode);
  // Clears the door 3 that the constructor put here.
  Byte(19, 0);
  return *this;
}

RecordBuilder& RecordBuilder::Node(uint8_t node) {
  m_record.CTL_NODE = node;
  m_record.node = node;
  return *this;
}

RecordBuilder& RecordBuilder::Time(int hour, int minute, int second) {
  m_record.hour = static_cast<uint8_t>(hour);
  m_record.minute = static_cast<uint8_t>(minute);
  m_record.second = static_cast<uint8_t>(second);
  return *this;
}

RecordBuilder& RecordBuilder::User(uint16_t address) { return Be16(11, address); }

RecordBuilder& RecordBuilder::Byte(size_t offset, uint8_t value) {
  // The offset is not checked: it must lie inside the record.
  reinterpret_cast<uint8_t*>(&m_record)[offset] = value;
  return *this;
}

RecordBuilder& RecordBuilder::Bytes(size_t offset, std::vector<uint8_t> values) {
  for (size_t i = 0; i < values.size(); ++i) Byte(offset + i, values[i]);
  return *this;
}

RecordBuilder& RecordBuilder::Be16(size_t offset, uint16_t value) {
  Byte(offset, static_cast<uint8_t>(value >> 8));
  return Byte(offset + 1, static_cast<uint8_t>(value & 0xFF));
}

RecordBuilder& RecordBuilder::Wide(size_t offset, const std::u16string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    // Low byte first, the opposite of Be16: u"A" is stored as 41 00. No terminator is added.
    Byte(offset + 2 * i, static_cast<uint8_t>(text[i] & 0xFF));
    Byte(offset + 2 * i + 1, static_cast<uint8_t>(text[i] >> 8));
  }
  return *this;
}

void FillInstallation(TableLookup& lookup, EventDocumentState& doc) {
  lookup.areas[1] = "Area1";
  lookup.nodeNames[{1, 5}] = "Node5";
  lookup.families[{1, 5}] = 1;
  lookup.families[{1, 6}] = 2;
  lookup.families[{1, 7}] = 14;
  lookup.families[{1, 8}] = 22;
  lookup.families[{1, 9}] = 23;
  lookup.doors[{1, 3}] = "Front";
  lookup.AddUser(12, "Alice", "E012", 3, 2);
  // 257 does not fit in one byte, so Bob exercises the department bits kept in gender.
  lookup.AddUser(230, "Bob", "E230", 257, 0);
  lookup.operators[1] = "manager";
  lookup.ioNames[{1, 9, 1797}] = "Pump:relay:2:Tripped";
  doc.depNames[0] = "None";
  doc.depNames[3] = "Sales";
  doc.depNames[257] = "Dept257";
  doc.dep2Names[2] = "Team B";
}

void OpenTestProfile(const std::string& folder) {
  OpenAppProfile(wxString::FromUTF8(folder + "/profile.conf"));
  Profile& p = AppProfile();
  p.WriteProfileString("Files", "Server", wxString::FromUTF8(folder + "/"));
  p.WriteProfileString("Files", "Path", wxString::FromUTF8(folder + "/"));
  p.WriteProfileString("Mailbox", "00502", "Lobby box");
  p.WriteProfileString("Fire Station", "Name007", "East wing");
}

void WriteNamesFile(const std::string& folder) {
  // 33 slots of 22 UTF-16 units make 1452 bytes; slots without a name stay zero.
  char16_t names[33][22] = {};
  StoreU16Field(names[0], wxString("IO controller"));
  StoreU16Field(names[1], wxString("Gate sensor"));
  WriteFileBytes(folder + "/Ctl01_0006.dat",
                 std::string(reinterpret_cast<const char*>(names), sizeof names));
}

void InstallationTest::SetUp() {
  OpenTestProfile(dir.Path());
  WriteNamesFile(dir.Path());
  FillInstallation(lookup, doc);
  // Copied once: a test that changes lookup.maxUsers afterwards must change the settings too.
  settings.maxUsers = lookup.maxUsers;
  settings.dataFolder = wxString::FromUTF8(dir.Path() + "/");
}

}  // namespace vigil::test
