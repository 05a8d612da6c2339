/*
 * Makes up repeatable input for the event benchmarks: a day file whose records follow from their
 * index and the user count, and in-memory names to decode them against. BenchDayFile also opens
 * the profile and points its folders at the temporary one. BenchDecoding reads the data folder
 * back from that profile, so a BenchDayFile must be built first.
 */
#include "event_bench_day.h"

#include "platform/profile.h"
#include "platform/utf16_field.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace vigil::bench {

BenchLookup::BenchLookup() {
  for (int u = 0; u < 64; ++u) {
    StoreU16Field(m_users[u].name, wxString::Format("User %d", u));
    StoreU16Field(m_users[u].employId, wxString::Format("E%04d", u));
    m_users[u].dep1 = static_cast<uint8_t>(u % 5);
  }
  for (int n = 0; n < 256; ++n) {
    // Doors 0, 4, 8 and so on keep an empty name, so AppendDoorName adds nothing for them.
    if (n % 4) m_doorNames[n] = wxString::Format("Door %d", n);
    m_nodeNames[n] = wxString::Format("Node%d", n);
  }
}

bool BenchLookup::ReadUserRecord(int address, UserRecord& rec) {
  const UserRecord* found = FindUserRecord(address);
  // A failed read clears the caller's record, so no earlier user's data stays in it.
  rec = found ? *found : UserRecord{};
  return found != nullptr;
}

const UserRecord* BenchLookup::FindUserRecord(int address) {
  // 64 records serve addresses up to 999: the low six bits pick one, so 899 gives record 899 - 896
  // = 3.
  return address < 1000 ? &m_users[address & 63] : nullptr;
}

void BenchLookup::AppendDoorName(uint8_t, uint8_t door, wxString& out) { out += m_doorNames[door]; }

wxString BenchLookup::GetNodeName(uint8_t, uint8_t node) { return m_nodeNames[node]; }

void SetBenchDayTime(EventRecord& record, int n) {
  // n = 3661 gives 01:01:01, and n = 86,400 is midnight again.
  record.second = static_cast<uint8_t>(n % 60);
  record.minute = static_cast<uint8_t>((n / 60) % 60);
  record.hour = static_cast<uint8_t>((n / 3600) % 24);
  record.day = 7;
  record.month = 3;
  record.year = 26;
}

BenchDayFile::BenchDayFile(int records, int users) {
  // The process id keeps benchmarks running at the same time out of each other's folders.
  folder = (std::filesystem::temp_directory_path() /
            ("vigil-event-bench-" + std::to_string(::getpid())))
               .string();
  std::filesystem::create_directories(folder);
  path = folder + "/20260307.msg";
  OpenAppProfile(wxString::FromUTF8(folder + "/profile.conf"));
  AppProfile().WriteProfileString("Files", "Server", wxString::FromUTF8(folder + "/"));
  AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(folder + "/"));
  static const uint8_t kCodes[] = {11, 11, 11, 10, 5, 3, 17, 29, 16, 25, 0, 250};
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (int n = 0; n < records; ++n) {
    EventRecord r{};
    r.LOG_LEN = 24;
    r.LOG_CODE = kCodes[n % 12];
    r.LOG_TYPE = r.LOG_CODE == 0 ? 0 : 1;
    r.CTL_NODE = r.node = static_cast<uint8_t>(1 + n % 30);
    SetBenchDayTime(r, n);
    r.AREA_CODE = 1;
    auto* b = reinterpret_cast<uint8_t*>(&r);
    b[10] = static_cast<uint8_t>(n % 3 == 0 ? 20 : 1);  // message code 20 for messages
    b[11] = static_cast<uint8_t>((n % users) >> 8);
    // The user number goes in high byte first: 899 becomes 3 and 131, as 3 * 256 + 131 = 899. Two
    // bytes hold numbers up to 65,535, and `users` must be at least 1 for the remainder.
    b[12] = static_cast<uint8_t>(n % users);
    b[15] = 0xC0;
    b[19] = static_cast<uint8_t>(n % 16);
    b[22] = static_cast<uint8_t>(n);
    out.write(reinterpret_cast<const char*>(&r), sizeof r);
  }
}

BenchDayFile::~BenchDayFile() { std::filesystem::remove_all(folder); }

BenchDecoding::BenchDecoding() {
  settings.maxUsers = 1000;
  settings.dataFolder = AppProfile().GetProfileString("Files", "Path");
  // Five names cover the dep1 values 0 to 4 that BenchLookup gives its users.
  for (int d = 0; d < 5; ++d) doc.depNames[static_cast<size_t>(d)] = wxString::Format("Dept %d", d);
}

}  // namespace vigil::bench
