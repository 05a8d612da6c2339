#pragma once
// What a simulated controller keeps for direct control: its digital inputs and outputs,
// the door and security state of each reader, the readers it reports (its sub-nodes) and
// the timed opening it was given. The command groups that change it live in
// io_control.* and reader_control.*.
#include <json/json.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace vigil::sim {

// Reader slots: 0 the node itself, 1 to 16 the readers behind it, 17 and 18 the two
// Wiegand ports.
constexpr int kReaderSlots = 19;
constexpr int kWiegand1 = 17;
constexpr int kWiegand2 = 18;
constexpr int kSubReaders = 16;

struct ReaderState {
  uint8_t door = 0;       // 0 closed, 1 open
  uint8_t armed = 0;      // 0 disarmed, 1 armed
  bool heldOpen = false;  // opened normally-open (not momentary)
  int lastOp = -1;        // the last operation code received, -1 none
};

// A car-park controller's slots and stay control.
constexpr int kParkingSlots = 512;
constexpr uint8_t kParkingFree = 255;

struct ParkingState {
  uint8_t allowMinutes = 15;
  bool stayControl = false;
  uint8_t station[kParkingSlots] = {};
  uint8_t time[kParkingSlots];  // minutes stayed; 255 a free slot
  uint32_t gateOpenings = 0;
  int gateReader = -1;  // reader of the last gate opening
  ParkingState() { std::fill(std::begin(time), std::end(time), kParkingFree); }
};

struct DirectControlState {
  uint8_t inputs = 0;   // DI 1 to 4 in bits 0 to 3
  uint8_t outputs = 0;  // DO 1 to 4 in bits 4 to 7 (the output command's mask 0x10 << n)
  ReaderState readers[kReaderSlots];
  uint16_t readerMask = 0;                 // bit n-1: reader n is present
  uint8_t readerOnline[kSubReaders] = {};  // 0: reader on line
  uint8_t readerDoor[kSubReaders] = {};    // door number of each reader
  uint8_t wiegandDoor[2] = {};             // door numbers of WG-1 and WG-2
  uint8_t version = 0;                     // firmware byte of the information reply
  uint8_t door = 0;                        // door number in the information reply
  uint8_t timedCommand = 0;                // 0: no timed opening received
  uint16_t timedFrom = 0, timedTo = 0;     // minutes since midnight
  ParkingState parking;
};

// The node as the network table describes it.
struct NodeIdentity {
  uint8_t node = 0;
  uint8_t family = 0;
  uint8_t ctlCode = 0;
};

// Fills the state from a node's configuration object: "inputs" (DI bits), "readers"
// (present-reader mask), "offline_readers" (mask of readers reported off line),
// "reader_doors" (array of door numbers, default reader n -> door n), "wiegand_doors"
// (two door numbers, default 1 and 2), "version" and "door" (information reply, default
// 0 and the node number), "parking" ({"allow": minutes, "stay_control": bool, "slots":
// {"<slot>": [station, minutes], ...}}).
void LoadDirectControl(const Json::Value& nodeConfig, int node, DirectControlState& state);

// "di=<n> do=<n> mask=<n> rdr<k>=<door>/<armed>/<held>/<op> ... timed=<cmd>:<from>-<to>
// park=<allow>/<stay control> gate=<openings>:<reader>": every reader slot that was
// commanded or is open or armed; the timed opening and the gate once they happened.
std::string DescribeDirectControl(const DirectControlState& state);

}  // namespace vigil::sim
