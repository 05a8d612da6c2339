#pragma once
// Direct control of the I/O controllers with four digital inputs and four digital
// outputs: reading their states and switching an output, by short command frames to any
// area and node (the network table is not consulted).
#include <wx/string.h>

#include <cstdint>
#include <vector>

namespace vigil {

class CJsonClient;

constexpr int kIoPoints = 4;

// The states as the dialog's radio pairs show them: 0 on, 1 off, -1 not read yet.
struct IoStates {
  int inputs[kIoPoints] = {-1, -1, -1, -1};
  int outputs[kIoPoints] = {-1, -1, -1, -1};
};

// Body of the status read: node, 0x13.
std::vector<uint8_t> IoStatusBody(uint8_t node);
// Body that switches output `index` (0 to 3 for DO 1 to 4) on (1) or off (0):
// node, 0x21, value, 0, 0, 0x10 << index (a mask of 0, no output, for other indexes).
std::vector<uint8_t> IoOutputBody(uint8_t node, int index, int value);
// Suffix of the Retry/Cancel box: " CTL(%02d:%03d)".
wxString IoRetrySuffix(int area, int node);

class IoControl {
 public:
  explicit IoControl(CJsonClient& link) : m_link(link) {}

  // Reads the states into `states` (DI n on when bit n-1 of reply byte 7 is set, DO n on
  // when bit n+3 of byte 6 is); true when read, false when the operator cancelled
  // (`states` unchanged).
  bool ReadIoStatus(uint8_t area, uint8_t node, IoStates& states);
  // 1 when the controller confirmed (status 1), 0 when the operator cancelled.
  int SendOutput(uint8_t area, uint8_t node, int index, int value);

 private:
  CJsonClient& m_link;
};

}  // namespace vigil
