// Writes a controller's state as text, one item per line, decoding each family's record
// layout into the user's fields:
//   family <code>
//   user <address> card=<n> pin=<n> mode=<n> [group=<n>] zone=<n> [level=<n>]
//        [end=<yy>-<mm>-<dd>] [doors=<hex>] [zone1=<n>] [flag=<n>]
//   window <address> <hex>                        (0x8B: begin date, two times of day)
//   doormap <address> doors=<hex> zones=<hex>      (0x57)
//   zones <address> <hex>                         (0x89)
//   sitecode <entry> <code>                       (entries holding a code)
//   validity <address> begin=<yy>-<mm>-<dd> end=<yy>-<mm>-<dd>
//   apb <first>-<last>,...                        (users whose bit is set)
//   apb-table-resets <n>
//   clock <hex>; timezone <zone> <hex>; doorgroup-clears <n>; doorgroup <group> <hex>;
//   holidays <hex>; holiday-bitmap <hex>; alias <address> <hex>; startdate <address>
//   <hex>; dates <address> <hex>; alias-resets <n>; date-resets <n>
#include <cstdio>
#include <sstream>

#include "sim_controller.h"

namespace vigil::sim {

namespace {

uint32_t Word(const uint8_t* b) { return static_cast<uint32_t>(b[0] << 8 | b[1]); }

std::string Date(int year, int month, int day) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%02d", year, month, day);
  return text;
}

std::string PackedDate(uint32_t packed) {
  return Date(static_cast<int>(packed >> 9), static_cast<int>(packed >> 5 & 0x0F),
              static_cast<int>(packed & 0x1F));
}

std::string Hex(const uint8_t* bytes, size_t count) {
  std::string text;
  char pair[3];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
    text += pair;
  }
  return text;
}

// Start of the anti-passback bits in memory; 0 for families that keep them elsewhere.
uint32_t AntiPassbackStart(uint8_t family) {
  if (family == 9) return 0x1480;
  if (family == 10 || family == 11 || family == 16) return 0x2180;
  if (family == 20 || family == 21) return 0x6280;
  if (family == 18) return 0x6000;
  return 0;
}

std::string Ranges(const uint8_t* bits, size_t users) {
  std::ostringstream out;
  bool first = true;
  for (size_t u = 0; u < users;) {
    if (!(bits[u / 8] >> (u % 8) & 1)) {
      ++u;
      continue;
    }
    size_t end = u;
    while (end + 1 < users && (bits[(end + 1) / 8] >> ((end + 1) % 8) & 1)) ++end;
    out << (first ? "" : ",") << u << '-' << end;
    first = false;
    u = end + 1;
  }
  return out.str();
}

}  // namespace

bool ControllerModel::Dump(uint8_t family, const std::string& path) const {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) return false;
  std::ostringstream out;
  out << "family " << int(family) << '\n';
  const std::vector<uint8_t> zeroMemory(m_memory.empty() ? kMemorySize : 0, 0);
  const uint8_t* mem = m_memory.empty() ? zeroMemory.data() : m_memory.data();
  const auto siteCode = [&](unsigned slot) -> uint32_t {
    if (family == 9) return slot < 48 ? Word(mem + 0x20 + 2 * slot) : 0;
    return slot < unsigned(kSiteCodes) ? m_siteCodes[slot] : 0;
  };
  const RecordLayout layout = LayoutOfFamily(family);
  for (const auto& [address, record] : m_users) {
    const uint8_t* r = record.data();
    out << "user " << address;
    switch (layout) {
      case RecordLayout::Memory5: {
        if (record.size() == 11) {  // a single user of command 0x83
          out << " card=" << (Word(r + 2) << 16 | Word(r + 4)) << " pin=" << Word(r + 6)
              << " mode=" << (r[8] & 3) << " zone=" << int(r[9]) << " doors=" << Hex(r + 10, 1)
              << " flag=" << (r[8] >> 7);
          break;
        }
        const uint8_t* m = mem + 0x0080 + 5 * address + 3 * (address / 25);
        out << " card=" << (siteCode(m[4] & 0x3F) << 16 | Word(m)) << " pin=" << Word(m + 2)
            << " mode=" << (m[4] >> 6);
        break;
      }
      case RecordLayout::Record12:
      case RecordLayout::None: {  // users of command 0x33 only
        // A user of command 0x33 came with its site code; the others name a slot.
        const auto own = m_userSiteCodes.find(address);
        const uint32_t site = own != m_userSiteCodes.end() ? own->second : siteCode(r[4]);
        out << " card=" << (site << 16 | Word(r + 2)) << " pin=" << Word(r)
            << " mode=" << int(r[5]) << " group=" << int(r[6]) << " zone=" << int(r[10])
            << " level=" << int(r[11]) << " end=" << Date(r[7], r[8], r[9]);
        break;
      }
      case RecordLayout::Record13:
        out << " card=" << (Word(r + 4) << 16 | Word(r + 2)) << " pin=" << Word(r)
            << " mode=" << int(r[6]) << " group=" << int(r[7]) << " zone=" << int(r[11])
            << " level=" << int(r[12]) << " end=" << Date(r[8], r[9], r[10]);
        break;
      case RecordLayout::Single83:
        out << " card=" << (Word(r + 2) << 16 | Word(r + 4)) << " pin=" << Word(r + 6)
            << " mode=" << (r[8] & 3) << " zone=" << int(r[9]) << " doors=" << Hex(r + 10, 1)
            << " flag=" << (r[8] >> 7);
        break;
      case RecordLayout::Batch26: {
        const uint64_t card = uint64_t(Word(r + 2)) << 48 | uint64_t(Word(r + 4)) << 32 |
                              uint64_t(Word(r + 6)) << 16 | Word(r + 8);
        out << " card=" << card << " pin=" << (Word(r + 10) << 16 | Word(r + 12))
            << " mode=" << int(r[14]) << " zone=" << int(r[15]) << " level=" << (r[21] >> 6)
            << " end=" << Date(r[18], r[19], r[20]) << " doors=" << Hex(r + 16, 2)
            << " zone1=" << (r[21] & 0x3F) << " flag=" << (r[22] >> 7);
        break;
      }
    }
    if (const auto flag = m_userFlags.find(address); flag != m_userFlags.end()) {
      out << " flag=" << int(flag->second);
    }
    out << '\n';
  }
  for (const auto& [address, map] : m_doorMaps) {
    out << "doormap " << address << " doors=" << Hex(map.data(), 2)
        << " zones=" << Hex(map.data() + 2, 16) << '\n';
  }
  for (const auto& [address, window] : m_userWindows) {
    out << "window " << address << ' ' << Hex(window.data(), window.size()) << '\n';
  }
  for (const auto& [address, zones] : m_userZones) {
    out << "zones " << address << ' ' << Hex(zones.data(), zones.size()) << '\n';
  }
  for (unsigned k = 0; k < (family == 9 ? 48u : unsigned(kSiteCodes)); ++k) {
    if (siteCode(k)) out << "sitecode " << k << ' ' << siteCode(k) << '\n';
  }
  if (family == 10) {
    for (uint32_t u = 0; 0x3900 + 4 * u + 4 <= kMemorySize && u < 6144; ++u) {
      const uint8_t* v = mem + 0x3900 + 4 * u;
      if (Word(v) || Word(v + 2)) {
        out << "validity " << u << " begin=" << PackedDate(Word(v)) << " end=" << PackedDate(Word(v + 2)) << '\n';
      }
    }
  }
  if (const uint32_t start = AntiPassbackStart(family)) {
    // Bits of every user the family can address (6144 with the larger card table).
    const size_t users = family == 18 ? 50000 : 6144;
    out << "apb " << Ranges(mem + start, users) << '\n';
  } else {
    out << "apb " << Ranges(m_antiPassback.data(), m_antiPassback.size() * 8) << '\n';
  }
  if (!m_apbInside.empty()) out << "apb-inside " << Ranges(m_apbInside.data(), m_apbInside.size() * 8) << '\n';
  out << "apb-table-resets " << m_wholeTableResets << '\n';
  if (!m_clock.empty()) out << "clock " << Hex(m_clock.data(), m_clock.size()) << '\n';
  for (const auto& [zone, bytes] : m_timeZones) out << "timezone " << zone << ' ' << Hex(bytes.data(), bytes.size()) << '\n';
  out << "doorgroup-clears " << m_doorGroupClears << '\n';
  for (const auto& [group, bytes] : m_doorGroups) out << "doorgroup " << group << ' ' << Hex(bytes.data(), bytes.size()) << '\n';
  if (!m_holidays.empty()) out << "holidays " << Hex(m_holidays.data(), m_holidays.size()) << '\n';
  if (!m_holidayBitmap.empty()) out << "holiday-bitmap " << Hex(m_holidayBitmap.data(), m_holidayBitmap.size()) << '\n';
  for (const auto& [u, bytes] : m_aliases) out << "alias " << u << ' ' << Hex(bytes.data(), bytes.size()) << '\n';
  for (const auto& [u, bytes] : m_startDates) out << "startdate " << u << ' ' << Hex(bytes.data(), bytes.size()) << '\n';
  for (const auto& [u, bytes] : m_userDates) out << "dates " << u << ' ' << Hex(bytes.data(), bytes.size()) << '\n';
  out << "alias-resets " << m_aliasResets << '\n' << "date-resets " << m_dateResets << '\n';
  const std::string text = out.str();
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace vigil::sim
