#pragma once
// Lift controllers: the floor table of each lift controller, written and read by user
// address (0x47, 0x48), in a 16-bit memory space (0x20, 0x12) or in a 32-bit one
// (0xA5, 0xA4 from 0x50000 on), reached directly or as sub-addresses behind a
// forwarding controller (0x23 on families 0 to 4 and 13, 0x30 on families 18 and 22),
// and the model code a sub-address reports (0x24).
#include <json/json.h>

#include <cstdint>
#include <map>
#include <vector>

namespace vigil::sim {

class LiftFloorMemory {
 public:
  // Runs the lift frame `frame` (t, code, parameters). False when it is none of the
  // lift frames; otherwise `status` and `data` hold the answer (status 2: refused).
  bool Run(const std::vector<uint8_t>& frame, int& status, std::vector<uint8_t>& data);

  uint8_t model = 0;          // reported to 0x24
  size_t userEntryBytes = 8;  // bytes per user of the user-addressed frames

 private:
  bool Write(std::vector<uint8_t>& space, uint32_t address, const uint8_t* bytes, size_t count);
  std::vector<uint8_t> Read(const std::vector<uint8_t>& space, uint32_t address, size_t count) const;

  std::vector<uint8_t> m_memory;       // grown on write; unwritten bytes read as 0
  std::vector<uint8_t> m_userEntries;  // user u at u * userEntryBytes
};

// The lift side of one configured node.
struct LiftControllers {
  LiftFloorMemory own;                        // the node itself as a lift controller
  std::map<uint8_t, LiftFloorMemory> subs;    // lift controllers behind it, by sub-address
  std::map<uint8_t, uint8_t> subModels;       // configured model codes of sub-addresses
};

// Reads a node's "lift_models": {"<sub-address>": <model code>}.
void LoadLiftModels(const Json::Value& nodeConfig, LiftControllers& lifts);

// Answers `body` when it is a lift frame for a node of `family`: true then, with the
// answer in `status` and `data`.
bool RunLiftCommand(LiftControllers& lifts, uint8_t family, const std::vector<uint8_t>& body, int& status,
                    std::vector<uint8_t>& data);

}  // namespace vigil::sim
