#pragma once
// The door and reader commands of each controller family: which reader a selection
// addresses, the short-frame body of each operation with the reply it needs, and the door
// and security states that a status reply reports.
#include <wx/string.h>

#include <cstdint>
#include <vector>

#include "link/control/controller_reply.h"

namespace vigil {

enum class ReaderOperation { Status = 0, Arm = 1, Disarm = 2, Open = 3, Close = 4 };

// Open modes of the open-mode radio pair.
constexpr int kOpenMomentary = 0;
constexpr int kOpenNormallyOpen = 1;

// Reader numbers of the two Wiegand ports.
constexpr int kReaderWiegand1 = 17;
constexpr int kReaderWiegand2 = 18;

// The operation byte: status 0x00, arm 0x80, disarm 0x81, close 0x83, open 0x82
// (normally open) or 0x84 (momentary).
uint8_t OperationCode(ReaderOperation op, int openMode);

// What a command addresses.
struct ReaderTarget {
  uint8_t node = 0;
  uint8_t family = 0;
  uint8_t ctlCode = 0;
  int reader = 0;                  // see ReaderNumber
  bool lowReadersPresent = false;  // any of readers 1 to 8 in the node's reader mask
};

struct ReaderCommand {
  bool supported = false;
  std::vector<uint8_t> body;
  ReplyCheck accepted;
  wxString retrySuffix;
};

// The body and the acceptance of `op`: a status read accepts only a reply that holds the
// bytes its states are decoded from.
ReaderCommand BuildReaderCommand(const ReaderTarget& target, ReaderOperation op, int openMode);

// Door (0 closed, 1 open) and security (0 disarmed, 1 armed) as the radio pairs show them.
struct DoorSecurity {
  int door = 0;
  int security = 0;
};

// Decodes a status reply into `state`; false, with `state` unchanged, for a selection
// whose status the family does not report (the Wiegand ports of families 0-4 and 13).
bool DecodeReaderStatus(const ReaderTarget& target, const ControllerReply& reply,
                        DoorSecurity& state);

// The reader a reader-list entry addresses. Families 0 to 4, 13 and 22: entry 0 is WG-1
// (17), entry 1 WG-2 (18), any other entry the number of its leading digits (at most
// two; 0 without digits). Other families: the node itself.
int ReaderNumber(uint8_t family, uint8_t node, int entryIndex, const wxString& entryText);

}  // namespace vigil
