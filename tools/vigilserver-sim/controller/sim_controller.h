#pragma once
// What a simulated controller holds for the downloads: its user table in the record
// layout of its family, its parameter memory (card memory, anti-passback bits, site
// codes and validity dates of the memory-mapped families), site codes, door maps and
// per-door zones. Commands change it so that a read-back returns what was written, and
// a test can have it written out (Dump) to compare with the client's record store.
// A controller can also be set to misbehave: off line, a fixed wrong status, old
// firmware.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vigil::sim {

// How one user is kept, by family.
enum class RecordLayout {
  Memory5,    // 5 bytes in card memory at 0x0080 (family 9)
  Single83,   // one user per 0x83 command: address, card, PIN, mode, zone, door bits
  Batch26,    // 26-byte records of a counted 0x83 command (families 18, 22)
  Record12,   // 12-byte 0x29 records (families 0 to 8)
  Record13,   // 13-byte 0x29 records (families 12, 13, 15, 17, 19)
  None,
};

RecordLayout LayoutOfFamily(uint8_t family);
// Users that a controller of this family holds (`serverUsers` for the families whose
// capacity is the installation's).
uint32_t ControllerCapacity(uint8_t family, uint32_t serverUsers);

struct ControllerSettings {
  uint8_t firmware = 0x80;          // reported by the information query
  std::array<uint8_t, 16> doors{};  // door numbers reported by the queries
  bool doorsSet = false;            // false: every door number is the node
  bool offline = false;             // answers every command with status 0, changes nothing
  int forcedStatus = -1;            // >= 0: answers with this status, changes nothing
  bool misstores = false;           // keeps single users with the card code's low bit flipped
};

class ControllerModel {
 public:
  static constexpr size_t kMemorySize = 0x10000;
  static constexpr int kSiteCodes = 200;

  // Whether the model answers this command code.
  static bool Handles(uint8_t code);
  // Set off line or to a forced status: every command is answered by Run alone.
  bool Misbehaves() const { return settings.offline || settings.forcedStatus >= 0; }

  // Runs one command (body: node, code, parameters) for a controller of `family` with
  // controller code `ctlCode`; returns the reply data and sets `status`. `handled` is
  // false for a settings command of no form the model knows (other features use the
  // same codes): the caller answers it as any other command.
  std::vector<uint8_t> Run(uint8_t family, uint8_t ctlCode, uint32_t serverUsers,
                           const std::vector<uint8_t>& body, int& status, bool& handled);

  // Writes the controller's state to `path` (one line per item, see --help); false when
  // the file cannot be written.
  bool Dump(uint8_t family, const std::string& path) const;

  ControllerSettings settings;

 private:
  // Command groups, each in its own source file.
  std::vector<uint8_t> Query(uint8_t family, uint8_t ctlCode, uint8_t node,
                             const std::vector<uint8_t>& body, int& status);
  std::vector<uint8_t> MemoryCommand(uint8_t family, uint32_t serverUsers,
                                     const std::vector<uint8_t>& body, int& status);
  // False when the body has no form the model knows.
  bool SettingsCommand(uint8_t family, const std::vector<uint8_t>& body, int& status);
  std::vector<uint8_t> CardCommand(uint8_t family, uint8_t ctlCode, uint32_t serverUsers,
                                   const std::vector<uint8_t>& body, int& status);
  // One user at a time: 0x33, the time-window form 0x8B and the read-back 0x87.
  std::vector<uint8_t> UserCommand(uint8_t family, uint32_t serverUsers,
                                   const std::vector<uint8_t>& body, int& status);
  // The reads of the reader card data command: 0x5D site table, 0x1D one user, 0x2B
  // (read form) a family 22 user's begin date.
  std::vector<uint8_t> UserReadCommand(uint8_t family, const std::vector<uint8_t>& body, int& status);
  uint16_t SiteCodeAt(size_t index) const;
  // Keeps `record` as user `address`; a controller set to misstore flips bit 0 of the
  // card code's low byte at `cardLowAt`.
  void StoreUser(uint32_t address, std::vector<uint8_t> record, size_t cardLowAt);
  uint8_t Door(int index, uint8_t node) const;
  bool WriteMemory(uint32_t address, const uint8_t* data, size_t count);
  void SetAntiPassbackRange(uint32_t first, uint32_t last);
  // The anti-passback map of families 13 and 22; true when the body is one of its
  // commands (`status` and `data` then hold the answer).
  bool AntiPassbackCommand(uint8_t family, const std::vector<uint8_t>& body, int& status,
                           std::vector<uint8_t>& data);
  void SizeAntiPassbackMaps();
  void ResetAntiPassbackUsers(uint32_t first, uint32_t last);
  bool SetAntiPassbackUser(uint32_t user, uint8_t state);
  bool ReadAntiPassbackMap(uint32_t offset, size_t count, uint8_t map, std::vector<uint8_t>& data);

  std::vector<uint8_t> m_memory;                          // allocated on first write
  std::map<uint32_t, std::vector<uint8_t>> m_users;       // raw records by user address
  std::map<uint32_t, uint16_t> m_userSiteCodes;           // 0x33 layout B: the site code itself
  std::map<uint32_t, uint8_t> m_userFlags;                // 0x33: the anti-passback byte
  std::map<uint32_t, std::vector<uint8_t>> m_userWindows; // 0x8B: begin date, daily times
  std::map<uint32_t, std::vector<uint8_t>> m_doorMaps;    // 0x57: door bits and 16 zones
  std::map<uint32_t, std::vector<uint8_t>> m_userZones;   // 0x89: zones of 16 doors
  std::array<uint16_t, kSiteCodes> m_siteCodes{};         // 0x26 site-code map
  std::vector<uint8_t> m_antiPassback;                    // 0x86 range bits ("initial"), one per user
  std::vector<uint8_t> m_apbInside;                       // anti-passback "inside" bits
  uint32_t m_wholeTableResets = 0;                        // 0x27 commands taken

  // Clock, time zones, door groups, holidays, aliases and dates.
  std::vector<uint8_t> m_clock;                           // second ... year, as sent
  std::map<int, std::vector<uint8_t>> m_timeZones;        // link, level, 14 times
  std::map<int, std::vector<uint8_t>> m_doorGroups;       // link, level, 32 door bytes
  uint32_t m_doorGroupClears = 0;
  std::vector<uint8_t> m_holidays;                        // 120 pairs
  std::vector<uint8_t> m_holidayBitmap;                   // 12 words, low byte first
  std::map<uint32_t, std::vector<uint8_t>> m_aliases;     // 0x4D: 11 bytes; family 22: 16
  std::map<uint32_t, std::vector<uint8_t>> m_startDates;  // 0x4D: 2 bytes; family 22: 3
  std::map<uint32_t, std::vector<uint8_t>> m_userDates;   // 0x88 0x01: begin and end
  uint32_t m_aliasResets = 0, m_dateResets = 0;
};

}  // namespace vigil::sim
