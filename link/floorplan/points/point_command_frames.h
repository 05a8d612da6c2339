#pragma once
// The command bodies of floor-plan point commands (node, command code, parameters; sent
// in a short frame unless said otherwise). The door and relay bodies that direct
// control sends too are built by its builders.
#include <cstdint>
#include <vector>

#include "link/floorplan/points/plan_point.h"

namespace vigil {

// The operation byte of a door command: stop 0x83, momentary 0x84, continuous 0x82,
// arm 0x80, disarm 0x81.
uint8_t PointCommandCode(PointCommand command);

// Door 1 to 16 behind a controller of families 0-4 and 13 (node, 0x23, 0x03, door,
// 0x21, code), and, on a family-22 controller with sub-nodes, through its bus (node,
// 0x30, 1 for doors 1-8 else 2, 0x01, 0x00, 0x00, 0x03, door, 0x21, code).
std::vector<uint8_t> SubReaderDoorBody(uint8_t node, int door, PointCommand command);
std::vector<uint8_t> BusReaderDoorBody(uint8_t node, int door, PointCommand command);
// The one door of families 9-11, 16, 20, 21: node, 0x21, code.
std::vector<uint8_t> NodeDoorBody(uint8_t node, PointCommand command);
// Families 5-8, 12, 15, 17, 19: node, 0x24, p1, p2 with stop (0, 2), momentary (0, 1),
// continuous (0, 0), arm (1, 1), disarm (1, 0).
std::vector<uint8_t> OwnSetDoorBody(uint8_t node, PointCommand command);
// Family 22 without sub-nodes: node, 0x21, code, (point - 17) & 0xFF.
std::vector<uint8_t> PortDoorBody(uint8_t node, uint32_t point, PointCommand command);
// Relay output 17 to 20 of families 0-4 and 13 on (1) or off (0): node, 0x21, value, 0,
// 0, 0x10 << (point - 17) (a mask of 0 for higher points).
std::vector<uint8_t> RelayBody(uint8_t node, uint32_t point, int value);
// Opens mailbox `box`: node, 0x21, 0x90, box & 0xFF.
std::vector<uint8_t> MailboxOpenBody(uint8_t node, uint32_t box);
// Enables (`enabledBefore` false) or disables lift floors 1 to 64, or all floors (255):
// node, 0x21, 0x91, eight mask bytes, 0x00, 0x02 when enabled before else 0x00.
std::vector<uint8_t> LiftFloorBody(uint8_t node, uint32_t floor, bool enabledBefore);
// Releases floor 1 to 768 of a family-22 lift controller: node, 0x21, 0x92, the floor's
// word 40 + (floor - 1) / 32, 0x02, 0xBC, its bit (floor - 1) % 32.
std::vector<uint8_t> FloorReleaseBody(uint8_t node, uint32_t floor);
// Output `point` (512 and up) of families 23 and 24: node, 0x17, 2 when on before else
// 1, point & 0xFF.
std::vector<uint8_t> DioOutputBody(uint8_t node, uint32_t point, bool onBefore);
// The same for family 25, in a raw frame: node, 0x05, 0x00, point & 0xFF, 0x00 when on
// before else 0xFF, 0x00.
std::vector<uint8_t> DioRawOutputBody(uint8_t node, uint32_t point, bool onBefore);

}  // namespace vigil
