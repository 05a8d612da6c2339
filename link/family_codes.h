#pragma once
// Controller family codes (`NetFamily` of the network table). The server reports a code
// per node; the client has no names for them and branches on them by value. These
// helpers give each group of codes that the control and download features switch on.
#include <cstdint>

namespace vigil {

// What the reader control sends its commands to.
enum class ReaderCommandTarget {
  ThroughController,   // readers 1 to 16 through the controller, WG-1/WG-2 directly
  NotSupported,
  NodeItself,          // the node (command 0x21)
  NodeOwnCommandSet,   // the node with a command set of its own (0x3F, 0x24)
  NodeOwnStatusBits,   // the node (command 0x21) with status bits of its own
  WiegandPorts,        // the two Wiegand ports, plus sub-nodes with CtlCode 0xC5
};

// Where the reader control's reader list comes from.
enum class ReaderListSource {
  AskController,       // ports and readers asked from the controller
  OneDoor,             // one door, the node
  OneDoorAskNumber,    // one door, its number asked from the controller
  None,                // list disabled
};

// How a timed door opening treats the node.
enum class TimedOpenMode {
  StopSilently,
  Refused,             // refused with a message
  Command5C,           // supported with command 0x5C
  Command20,           // supported with command 0x20
};

enum class HolidayDownload { Pairs, Skipped, Bitmap };

ReaderCommandTarget FamilyReaderCommandTarget(uint8_t family);
ReaderListSource FamilyReaderListSource(uint8_t family);
TimedOpenMode FamilyTimedOpenMode(uint8_t family);

// Whether the card download goes to a node of this family: every family but 14 and 23
// to 255.
bool HasCardDownload(uint8_t family);

// Users that a card download sends to a node of this family (0 for the families without
// a card download). Families without a fixed capacity take the server's user capacity,
// bounded by the user file's 50,000 records: 0 when the server reported none, and the
// node is then still downloaded (its query and site-code map, no user record).
uint32_t FamilyCardCapacity(uint8_t family, uint32_t serverMaxUsers);

// Command of the time download (0x23 or 0x28); 0 when the family gets no time.
uint8_t FamilyTimeCommand(uint8_t family);

HolidayDownload FamilyHolidayDownload(uint8_t family);

// Users covered by the alias and start-date download: 5000, or for family 22 the
// server's user capacity (0 when it reported none); 0 for the families without it.
uint32_t FamilyAliasUsers(uint8_t family, uint32_t serverMaxUsers);

}  // namespace vigil
