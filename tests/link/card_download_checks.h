#pragma once
// The comparison of a controller's state after a card download with the record store,
// shared by the file-mode and the SQL-mode tests.
#include <gtest/gtest.h>

#include <cstdio>

#include "download_fixture.h"

namespace vigil::test {

inline std::vector<uint8_t> AllNodes() {
  std::vector<uint8_t> nodes;
  for (int family = 0; family <= 22; ++family) {
    if (family != 14) nodes.push_back(static_cast<uint8_t>(10 + family));
  }
  for (const auto& special : kSpecialNodes) nodes.push_back(static_cast<uint8_t>(special[0]));
  return nodes;
}

inline std::string Num(uint64_t v) { return std::to_string(v); }

inline std::string Hex(uint32_t v, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, v);
  return text;
}

inline std::string Date(unsigned y, unsigned m, unsigned d) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u-%02u-%02u", y % 100, m, d);
  return text;
}

// The doors a user of User() may pass: group 0 all, group 3 (through 7) all but 20,
// the own set all but 32.
inline bool Permitted(const UserRecord& rec, unsigned door) {
  if (rec.doorGroup == 0) return true;
  if (rec.doorGroup == 0xFF) return door != 32;
  return door != 20;
}

inline unsigned OwnZone(unsigned door) { return door % 60 + 1; }

class CardDownloadTest : public DownloadFixture {
 protected:
  // What the dump must show for user `u` at `node` (every door number is the node).
  DumpFields Expected(uint32_t u, uint8_t node) {
    const uint8_t family = FamilyOfNode(node);
    UserRecord rec;
    EXPECT_TRUE(store.ReadUserRecord(store.m_odbc, static_cast<int>(u), rec));
    const bool own = rec.doorGroup == 0xFF;
    const bool door = Permitted(rec, node);
    const uint32_t card32 = uint32_t(rec.tag1) << 16 | rec.tag0;
    DumpFields f;
    f["pin"] = Num(rec.pinLow);
    if (family == 9) {
      f["card"] = Num(card32);
      f["mode"] = Num(door ? rec.accMode >> 6 : 0);
      return f;
    }
    if (family == 10 || family == 11 || family == 16 || family == 20 || family == 21) {
      f["card"] = Num(card32);
      f["mode"] = Num(door ? rec.accMode >> 6 : 0);
      f["zone"] = Num(rec.timeZone);
      f["doors"] = rec.doorGroup == 0 ? "FF" : door ? "03" : "00";
      f["flag"] = Num(rec.accFlags2 ? 1 : 0);
      return f;
    }
    if (family == 18 || family == 22) {
      const bool sixteen = node == 101;
      f["card"] = Num(uint64_t(rec.tag2) << 32 | card32);
      f["pin"] = Num((rec.pinCode & 0xFFFF) == rec.pinLow && rec.pinCode <= 99999999u ? rec.pinCode : rec.pinLow);
      f["mode"] = Num(rec.accMode);
      f["zone"] = Num(own ? OwnZone(node) : rec.timeZone);
      f["zone1"] = Num(own ? OwnZone(node) : rec.timeZone);
      f["level"] = Num(rec.accLevel);
      f["end"] = Date(rec.endYear, rec.endMonth, rec.endDay);
      f["doors"] = rec.doorGroup == 0 ? "FFFF" : !door ? "0000" : sixteen ? "FFFF" : "000F";
      f["flag"] = Num(rec.accFlags2 ? 1 : 0);
      return f;
    }
    // 0x29 records; users with their own set get the door map's form where the family
    // takes one in 0x29 records.
    const bool mapped = own && family >= 5 && family != 13;
    f["card"] = Num(card32);
    f["mode"] = Num(rec.accMode);
    f["group"] = Num(mapped ? (door ? 255 : 254) : rec.doorGroup);
    f["zone"] = Num(mapped ? OwnZone(node) : rec.timeZone);
    f["level"] = Num(rec.accLevel);
    f["end"] = Date(rec.endYear, rec.endMonth, rec.endDay);
    return f;
  }

  // Downloads users `first` to `last` to `node`, checks that it holds exactly them, each
  // as the record store gives him, and gives the controller's dump.
  ControllerDump DownloadAndCompare(uint8_t node, uint32_t first, uint32_t last) {
    EXPECT_EQ(1, DownloadCards(node, first, last));
    const ControllerDump dump = Dump(node);
    EXPECT_EQ(last - first + 1, dump.users.size());
    for (uint32_t u = first; u <= last; ++u) {
      SCOPED_TRACE("user " + std::to_string(u));
      if (!dump.users.count(u)) {
        ADD_FAILURE() << "not in the controller";
        continue;
      }
      for (const auto& [key, value] : Expected(u, node)) EXPECT_EQ(value, dump.users.at(u).at(key)) << key;
    }
    return dump;
  }

  // Downloads users 1 to 40 to a controller of every family and compares what each
  // controller holds with the record store.
  void CheckEveryFamily() {
    WriteUsers(42);
    for (uint8_t node : AllNodes()) {
      SCOPED_TRACE("node " + std::to_string(node));
      const uint8_t family = FamilyOfNode(node);
      const ControllerDump dump = DownloadAndCompare(node, 1, 40);
      // Anti-passback: the range's bits, or one reset of the whole table.
      if (family <= 8 || family == 12 || family == 13 || family == 15 || family == 17 || family == 19) {
        EXPECT_EQ(1, dump.apbTableResets);
      } else if (family == 18) {
        // A range starting inside a byte goes out in the short form, which the
        // controller applies to whole bytes.
        EXPECT_EQ("0-39", dump.apb);
      } else {
        EXPECT_EQ("1-40", dump.apb);
      }
      // Site codes in the order the users brought them (user 1 has 101).
      if (family <= 9) {
        EXPECT_EQ((std::map<int, uint32_t>{{0, 101}, {1, 102}, {2, 100}}), dump.siteCodes);
      } else {
        EXPECT_TRUE(dump.siteCodes.empty());
      }
      // Door maps of the users with their own set on the control-panel families.
      if (family == 3 || family == 4 || family == 13) {
        EXPECT_EQ(8u, dump.doorMaps.size());
        for (const auto& [u, map] : dump.doorMaps) {
          EXPECT_EQ(1u, u % 5);
          EXPECT_EQ("FFFF", map.at("doors"));
          std::string zones;
          for (int i = 0; i < 16; ++i) zones += Hex(OwnZone(node), 2);
          EXPECT_EQ(zones, map.at("zones"));
        }
      } else {
        EXPECT_TRUE(dump.doorMaps.empty());
      }
      // Per-door zones of the own-set users on the sixteen-door controller.
      EXPECT_EQ(node == 101 ? 8u : 0u, dump.zones.size());
      // Validity periods on the family 10 controller of code 0x88.
      if (node == 100) {
        ASSERT_EQ(40u, dump.validity.size());
        for (uint32_t u = 1; u <= 40; ++u) {
          UserRecord rec;
          ASSERT_TRUE(store.ReadUserRecord(store.m_odbc, static_cast<int>(u), rec));
          EXPECT_EQ(Date(rec.beginYear, rec.beginMonth, rec.beginDay), dump.validity.at(u).at("begin"));
          EXPECT_EQ(Date(rec.endYear, rec.endMonth, rec.endDay), dump.validity.at(u).at("end"));
        }
      } else {
        EXPECT_TRUE(dump.validity.empty());
      }
    }
    EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
    EXPECT_EQ("----  100%  ----", progress.phases.back());
  }
};

}  // namespace vigil::test
