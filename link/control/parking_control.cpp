/*
 * Exchanges over-stay data with a car-park controller and turns the occupied slots into rows for
 * display. ReadParking asks for the settings first and then for the slots in two blocks, while
 * WriteParkingSettings and OpenGate send one frame each. These three go through SendUntilAccepted
 * and end with false when it does. The profile functions and ParkingRows work on local data and do
 * not touch the link.
 */
#include "link/control/parking_control.h"

#include <algorithm>
#include <iterator>

#include "link/control/controller_reply.h"
#include "platform/profile.h"

namespace vigil {

namespace {

constexpr uint8_t kParkingGroup = 0xF1;
// Slots carried by one reply. kParkingSlots must stay a multiple of this, or the last block would
// be written past the end of the slot arrays.
constexpr int kBlockSlots = 256;

}  // namespace

// A time of 0 would make ParkingRows list the slot as occupied, so an empty set starts with the
// times at 255.
ParkingSlots::ParkingSlots() { std::fill(std::begin(time), std::end(time), kParkingFree); }

ParkingSettings ReadParkingProfile(const Profile& profile) {
  ParkingSettings settings;
  settings.allowMinutes = profile.GetProfileInt("Settings", "CARPARK_AllowTime", 15);
  settings.stayControlRadio = profile.GetProfileInt("Settings", "CARPARK_AllowTimeDIS", 1);
  return settings;
}

void WriteParkingProfile(Profile& profile, const ParkingSettings& settings) {
  profile.WriteProfileInt("Settings", "CARPARK_AllowTime", settings.allowMinutes);
  profile.WriteProfileInt("Settings", "CARPARK_AllowTimeDIS", settings.stayControlRadio);
}

bool ParkingControl::ReadParking(const ParkingTarget& target, ParkingSettings& settings,
                                 ParkingSlots& slots) {
  ControllerReply reply;
  if (!SendUntilAccepted(m_link, target.area, {target.node, 0x12, kParkingGroup, 0x00},
                         StatusIs(3, ReadsThrough(6)), wxString(), reply, FrameForm::Extended)) {
    return false;
  }
  settings.allowMinutes = std::max<int>(reply[5], kParkingMinAllow);
  // Bit 0 set means the control is enabled, which the radio index shows as 0; WriteParkingSettings
  // makes the same inversion back.
  settings.stayControlRadio = (reply[6] & 1) ? 0 : 1;
  // Both blocks are gathered here and handed over at the end, so a cancel at the second block
  // cannot leave the caller with half-new slots.
  ParkingSlots read;
  for (int first = 0; first < kParkingSlots; first += kBlockSlots) {
    const std::vector<uint8_t> body{target.node,
                                    0x12,
                                    kParkingGroup,
                                    0x01,
                                    static_cast<uint8_t>(first >> 8),
                                    static_cast<uint8_t>(first & 0xFF),
                                    0x01,
                                    0x00};
    if (!SendUntilAccepted(m_link, target.area, body, StatusIs(3, ReadsThrough(6 + 2 * (kBlockSlots - 1))), wxString(),
                           reply, FrameForm::Extended)) {
      return false;
    }
    // Station and time alternate from byte 5. Slot 300 comes in the block that starts at 256 (sent
    // as 1, 0), with i = 44: station in byte 93, time in byte 94.
    for (int i = 0; i < kBlockSlots; ++i) {
      read.station[first + i] = reply[static_cast<size_t>(5 + 2 * i)];
      read.time[first + i] = reply[static_cast<size_t>(6 + 2 * i)];
    }
  }
  slots = read;
  return true;
}

bool ParkingControl::WriteParkingSettings(const ParkingTarget& target,
                                          const ParkingSettings& settings) {
  ControllerReply reply;
  const std::vector<uint8_t> body{target.node,
                                  0x20,
                                  kParkingGroup,
                                  0x00,
                                  static_cast<uint8_t>(settings.allowMinutes),
                                  static_cast<uint8_t>(settings.stayControlRadio == 0 ? 1 : 0)};
  return SendUntilAccepted(m_link, target.area, body, StatusIs(4, ReadsStatusOnly()), wxString(), reply,
                           FrameForm::Extended);
}

bool ParkingControl::OpenGate(const ParkingTarget& target) {
  ControllerReply reply;
  // The frame has the layout that WiegandPorts uses for readers behind a bus: 1 for readers below
  // 9, otherwise 2, with 0x84 as the momentary opening.
  const std::vector<uint8_t> body{
      target.node, 0x30,          static_cast<uint8_t>(target.reader < 9 ? 1 : 2),
      0x00,        0x64,          0x00,
      0x03,        target.reader, 0x21,
      0x84,        0x00};
  // Status 3, and byte 4 is the reader's own status 4.
  ReplyCheck accepted = StatusIs(3, ReadsThrough(4));
  accepted.also = [](const ControllerReply& r) { return r[4] == 4; };
  return SendUntilAccepted(m_link, target.area, body, accepted, wxString(), reply, FrameForm::Extended);
}

std::vector<ParkingRow> ParkingRows(const ParkingSlots& slots,
                                    const std::function<wxString(int address)>& userName) {
  std::vector<ParkingRow> rows;
  for (int slot = 0; slot < kParkingSlots; ++slot) {
    if (slots.time[slot] == kParkingFree) continue;
    const int address = kParkingFirstAddress + slot;
    // Slot 5 with station 3 and time 42 gives 10005, 003 and 42.
    rows.push_back({wxString::Format("%05d", address), userName(address),
                    wxString::Format("%03d", slots.station[slot]),
                    wxString::Format("%d", slots.time[slot])});
  }
  return rows;
}

}  // namespace vigil
