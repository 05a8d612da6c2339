/*
 * Answers the car-park commands by matching the code, the exact body length and the marker bytes.
 * Settings written with 0x20 are what the next 0x12 settings read returns, since both use the same
 * ParkingState. A body that matches nothing gives false before anything is changed.
 */
#include "parking_control.h"

namespace vigil::sim {

namespace {

constexpr uint8_t kParkingGroup = 0xF1;
constexpr int kBlockSlots = 256;

}  // namespace

bool RunParkingCommand(ParkingState& parking, const std::vector<uint8_t>& body,
                       std::vector<uint8_t>& data, int& status) {
  if (body.size() < 2) return false;
  const uint8_t code = body[1];
  if (code == 0x12 && body.size() == 4 && body[2] == kParkingGroup && body[3] == 0x00) {
    status = 3;
    data = {0, parking.allowMinutes, static_cast<uint8_t>(parking.stayControl ? 1 : 0)};
    return true;
  }
  if (code == 0x12 && body.size() == 8 && body[2] == kParkingGroup && body[3] == 0x01) {
    const int first = body[4] << 8 | body[5];
    // The whole block has to fit into the 512 slots: a first slot of 256 is the highest accepted,
    // and 257 is refused.
    if (first < 0 || first + kBlockSlots > kParkingSlots) return false;
    status = 3;
    // 513 bytes: a leading 0, then station and minutes per slot.
    data.assign(1 + 2 * kBlockSlots, 0);
    for (int i = 0; i < kBlockSlots; ++i) {
      data[static_cast<size_t>(1 + 2 * i)] = parking.station[first + i];
      data[static_cast<size_t>(2 + 2 * i)] = parking.time[first + i];
    }
    return true;
  }
  if (code == 0x20 && body.size() == 6 && body[2] == kParkingGroup && body[3] == 0x00) {
    parking.allowMinutes = body[4];
    parking.stayControl = body[5] != 0;
    status = 4;
    data.clear();
    return true;
  }
  // The gate: node, 0x30, bus, 0x00, 0x64, 0x00, 0x03, reader, 0x21, 0x84, 0x00.
  if (code == 0x30 && body.size() == 11 && body[3] == 0x00 && body[4] == 0x64 && body[8] == 0x21 &&
      body[9] == 0x84) {
    ++parking.gateOpenings;
    parking.gateReader = body[7];
    status = 3;
    data = {4};
    return true;
  }
  return false;
}

}  // namespace vigil::sim
