#pragma once
// The older form of the floor-plan file, read only: the document as the first versions
// of the program archived it through their framework. The background picture path as an
// archived string, then the object list: an element count, and each object behind its
// class tag (the class "CPopIORec", schema 0, named at its first object and referred to
// by index afterwards) with its fields:
//   symbol name, label, note     archived strings (length-prefixed, one-byte characters
//                                of the legacy code page, or UTF-16 behind a marker)
//   kind, node, reserved 4, reserved 5, sub-kind, reserved 6      one byte each
//   point                        u32
//   scale, offset                IEEE-754 single each
//   six positions, flags         u16 each
//   colour                       red, green, blue, reserved: one byte each
//   reserved 2                   u16
// all little-endian. The form carries no area, reserved 1 and 3, nor the editor's
// symbol, letter and size indexes: those are 0.
#include "link/floorplan/plan_file.h"

#include <cstdint>
#include <vector>

namespace vigil {

// Reads `bytes` as a plan of the older form into `content` (emptied first). False when
// the bytes end early or hold anything but the plan's picture path and its objects (an
// unknown class, schema or tag, an empty or repeated object reference, bytes after the
// last object); `content` is then empty.
bool ReadPlanArchive(const std::vector<uint8_t>& bytes, PlanContent& content);

}  // namespace vigil
