/*
 * Turns a node's JSON configuration into the starting state of a simulated controller, and prints
 * such a state as one line of text. Loading gives each missing key a default, so an empty object
 * is enough for a usable state. Describing only reads, and leaves out reader slots, timed openings
 * and gate openings that have nothing to report.
 */
#include "direct_control.h"

#include <cstdlib>
#include <sstream>

namespace vigil::sim {

namespace {

// A number outside 0 to 255, such as 300 or -1, gives the fallback and is not cut down to a byte.
uint8_t ByteOf(const Json::Value& obj, const char* key, uint8_t fallback) {
  return obj.isMember(key) && obj[key].isUInt() && obj[key].asUInt() <= 0xFF
             ? static_cast<uint8_t>(obj[key].asUInt())
             : fallback;
}

}  // namespace

void LoadDirectControl(const Json::Value& nodeConfig, int node, DirectControlState& state) {
  state.inputs = ByteOf(nodeConfig, "inputs", 0) & 0x0F;
  state.readerMask = nodeConfig["readers"].isUInt()
                         ? static_cast<uint16_t>(nodeConfig["readers"].asUInt() & 0xFFFF)
                         : 0;
  const unsigned offline =
      nodeConfig["offline_readers"].isUInt() ? nodeConfig["offline_readers"].asUInt() : 0;
  const Json::Value& doors = nodeConfig["reader_doors"];
  for (int r = 0; r < kSubReaders; ++r) {
    // The shift binds tighter than the &. A mask of 5 marks readers 1 and 3 as off line, and the
    // stored byte is 1 for off line.
    state.readerOnline[r] = (offline >> r & 1) ? 1 : 0;
    const Json::Value& d = doors.isArray() ? doors[r] : Json::Value();
    state.readerDoor[r] =
        d.isUInt() ? static_cast<uint8_t>(d.asUInt()) : static_cast<uint8_t>(r + 1);
  }
  const Json::Value& wiegand = nodeConfig["wiegand_doors"];
  for (int w = 0; w < 2; ++w) {
    const Json::Value& d = wiegand.isArray() ? wiegand[w] : Json::Value();
    state.wiegandDoor[w] =
        d.isUInt() ? static_cast<uint8_t>(d.asUInt()) : static_cast<uint8_t>(w + 1);
  }
  const Json::Value& parking = nodeConfig["parking"];
  if (parking.isObject()) {
    state.parking.allowMinutes = ByteOf(parking, "allow", state.parking.allowMinutes);
    state.parking.stayControl = parking.get("stay_control", false).asBool();
    const Json::Value& slots = parking["slots"];
    for (const std::string& key :
         slots.isObject() ? slots.getMemberNames() : std::vector<std::string>{}) {
      const int slot = std::atoi(key.c_str());
      const Json::Value& v = slots[key];
      // Slots run from 0 to 511; a key such as "512" or an entry without exactly two values is
      // passed over.
      if (slot < 0 || slot >= kParkingSlots || !v.isArray() || v.size() != 2) continue;
      state.parking.station[slot] = static_cast<uint8_t>(v[0].asUInt());
      state.parking.time[slot] = static_cast<uint8_t>(v[1].asUInt());
    }
  }
  state.version = ByteOf(nodeConfig, "version", 0);
  state.door = ByteOf(nodeConfig, "door", static_cast<uint8_t>(node));
}

std::string DescribeDirectControl(const DirectControlState& state) {
  std::ostringstream out;
  out << "di=" << int(state.inputs) << " do=" << int(state.outputs >> 4)
      << " mask=" << state.readerMask;
  for (int r = 0; r < kReaderSlots; ++r) {
    const ReaderState& s = state.readers[r];
    // A Wiegand door opened by the output command has no operation code, yet it is listed, as
    // "rdr17=1/0/0/-1".
    if (s.lastOp < 0 && !s.door && !s.armed) continue;
    out << " rdr" << r << '=' << int(s.door) << '/' << int(s.armed) << '/' << (s.heldOpen ? 1 : 0)
        << '/' << s.lastOp;
  }
  if (state.timedCommand) {
    out << " timed=" << int(state.timedCommand) << ':' << state.timedFrom << '-' << state.timedTo;
  }
  out << " park=" << int(state.parking.allowMinutes) << '/' << (state.parking.stayControl ? 1 : 0);
  if (state.parking.gateOpenings) {
    out << " gate=" << state.parking.gateOpenings << ':' << state.parking.gateReader;
  }
  return out.str();
}

}  // namespace vigil::sim
