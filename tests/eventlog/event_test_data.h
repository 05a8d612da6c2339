#pragma once
// Shared data of the event tests: an installation answered from tables the test fills
// (users, doors, network names and families, operators, I/O names, door groups), and a
// builder of 100-byte event records.
#include "eventlog/decode/event_decoder.h"
#include "eventlog/decode/event_lookup.h"
#include "datastore/records/event_record.h"

#include "test_support.h"

#include <gtest/gtest.h>
#include <wx/string.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vigil::test {

class TableLookup : public EventLookup {
 public:
  int maxUsers = 500;
  std::map<int, UserRecord> users;
  std::map<std::pair<int, int>, wxString> doors;       // (area, door)
  std::map<int, wxString> areas;
  std::map<std::pair<int, int>, wxString> nodeNames;   // (area, node)
  std::map<std::pair<int, int>, uint8_t> families;     // (area, node)
  std::map<int, wxString> operators;
  std::map<std::tuple<int, int, int>, wxString> ioNames;  // (area, node, point)
  std::map<int, AreaDoorGroupRecord> doorGroups;
  std::set<int> unreadable;  // users whose records cannot be read

  // Stores a user with a name, an employee number and two department numbers.
  void AddUser(int address, const wxString& name, const wxString& employId, int dep1,
               int dep2);

  bool ReadUserRecord(int address, UserRecord& rec) override;
  void AppendDoorName(uint8_t area, uint8_t door, wxString& out) override;
  const AreaDoorGroupRecord* GetAreaDoorGroup(uint8_t group) override;
  bool GetIoPointName(uint8_t area, uint8_t node, uint16_t point, wxString& name) override;
  void AppendAreaName(uint8_t area, wxString& out) override;
  wxString GetNodeName(uint8_t area, uint8_t node) override;
  uint8_t GetNodeFamily(uint8_t area, uint8_t node) override;
  wxString GetOperatorName(int index) override;
};

// A record under construction: a controller event (type 1) of node 5 in area 1, door 3,
// reader 1, at 2026-03-07 08:00:00, unless changed.
class RecordBuilder {
 public:
  RecordBuilder();
  RecordBuilder& Code(uint8_t code);
  RecordBuilder& Message(uint8_t messageCode);  // record type 0, byte 10 = the code
  RecordBuilder& Node(uint8_t node);            // bytes 2 and 96
  RecordBuilder& Time(int hour, int minute, int second);
  RecordBuilder& User(uint16_t address);        // bytes 11-12, high byte first
  RecordBuilder& Byte(size_t offset, uint8_t value);
  RecordBuilder& Bytes(size_t offset, std::vector<uint8_t> values);
  RecordBuilder& Be16(size_t offset, uint16_t value);
  RecordBuilder& Wide(size_t offset, const std::u16string& text);
  EventRecord Build() const { return m_record; }
  const uint8_t* Raw() const { return reinterpret_cast<const uint8_t*>(&m_record); }

 private:
  EventRecord m_record{};
};

// The installation of the decoder tests: area 1 "Area1"; node 5 "Node5" of family 1,
// node 6 of family 2, node 7 of family 14, node 8 of family 22, node 9 of family 23; door
// 3 "Front", door 4 without a name; user 12 "Alice" ("E012", departments 3 "Sales" and
// 2 "Team B"); operator 1 "manager"; I/O point 1797 of node 9 "Pump:relay:2:Tripped".
void FillInstallation(TableLookup& lookup, EventDocumentState& doc);

// Writes "Files"/"Server" and the other profile values the decoder reads into a fresh
// profile file in `folder`, and makes it the program's profile.
void OpenTestProfile(const std::string& folder);

// Writes the names file of node 6 of area 1 with slot 1 "Gate sensor".
void WriteNamesFile(const std::string& folder);

// A test with the installation above, its profile and names file in a folder of its own,
// and the decoder's settings for it.
class InstallationTest : public ::testing::Test {
 protected:
  void SetUp() override;

  TempDir dir;
  TableLookup lookup;
  EventDocumentState doc;
  EventDecoderSettings settings;
};

}  // namespace vigil::test
