#pragma once
// The car-park controller's over-stay data: the allowed stay and the stay control, and
// for each of 512 slots the station where the car came in and the minutes it has stayed
// (255 a free slot); the gate opening for a car. Extended command frames, each repeated
// on Retry of the Retry/Cancel box.
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace vigil {

class CJsonClient;
class Profile;

constexpr int kParkingSlots = 512;
constexpr uint8_t kParkingFree = 255;
constexpr int kParkingFirstAddress = 10000;  // slot k belongs to user address 10000 + k
constexpr int kParkingMinAllow = 5;
constexpr int kParkingMaxAllow = 100;

struct ParkingSettings {
  int allowMinutes = 15;
  int stayControlRadio = 1;  // 0 enabled, 1 disabled
  bool operator==(const ParkingSettings&) const = default;
};

struct ParkingSlots {
  uint8_t station[kParkingSlots] = {};
  uint8_t time[kParkingSlots];
  ParkingSlots();
};

// The controller a parking command goes to: the over-stay event's own area and node (or
// the operator's choice), and the reader of the event for the gate.
struct ParkingTarget {
  uint8_t area = 0;
  uint8_t node = 1;
  uint8_t reader = 1;
};

// "Settings"/"CARPARK_AllowTime" (default 15) and "Settings"/"CARPARK_AllowTimeDIS"
// (default 1).
ParkingSettings ReadParkingProfile(const Profile& profile);
void WriteParkingProfile(Profile& profile, const ParkingSettings& settings);

class ParkingControl {
 public:
  explicit ParkingControl(CJsonClient& link) : m_link(link) {}

  // Reads the settings (an allowed stay below 5 becomes 5) and both blocks of slots.
  // False when the operator cancelled; `settings` then keeps what was read so far and
  // `slots` is left as it was.
  bool ReadParking(const ParkingTarget& target, ParkingSettings& settings, ParkingSlots& slots);
  // True when the controller confirmed, false when the operator cancelled.
  bool WriteParkingSettings(const ParkingTarget& target, const ParkingSettings& settings);
  bool OpenGate(const ParkingTarget& target);

 private:
  CJsonClient& m_link;
};

struct ParkingRow {
  wxString number, name, station, time;
};

// One row per occupied slot in slot order: "%05d" of the user address, the user's name,
// "%03d" of the station, "%d" of the minutes.
std::vector<ParkingRow> ParkingRows(const ParkingSlots& slots,
                                    const std::function<wxString(int address)>& userName);

}  // namespace vigil
