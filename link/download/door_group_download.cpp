// The area door groups of a controller: the clear command, then every group that has a
// link, a level or a door among the 32 door bytes it sends (those of the controller's
// area, or of area 1 outside the 16-area mode): a group is never left out for the bytes
// of an area it does not send. Group 0 is never sent: in a user record it means every
// door, and it has no record of its own.
#include <algorithm>
#include <cstring>

#include "datastore/client_record_store.h"
#include "link/area_node_table.h"
#include "link/download/download_progress.h"
#include "link/download/small_downloads.h"
#include "resources/string_table.h"

namespace vigil {

namespace {

constexpr uint32_t kDoorGroupPhaseText = 10022;

bool TakesDoorGroups(uint8_t family) {
  switch (family) {
    case 9: case 10: case 11: case 16: case 18: case 20: case 21: case 22:
      return false;
    default:
      return true;
  }
}

}  // namespace

int DownloadDoorGroups(const DownloadContext& context, int area, uint8_t node) {
  if (!TakesDoorGroups(context.table.area[area].NetFamily[node])) return 1;
  context.progress.SetStepRange(0, 256);
  context.progress.SetStepPos(0);
  ControllerCommandSender sender(context.link, context.pause);
  const uint8_t a = static_cast<uint8_t>(area);
  if (!sender.Send(a, {node, 0x32},
                   CommandRule({1}, ReadsStatusOnly(), 3, 0, ":Can not Clear Door Group, Check the Controller type please."))) {
    return 0;
  }
  sender.PauseFor(200);
  const int areaIndex = context.store.m_bHugeDoorGroupMode ? area : 1;
  for (unsigned g = 0; g < 256; ++g) {
    context.progress.SetPhase(LoadResString(kDoorGroupPhaseText) + wxString::Format("  %03u", g));
    context.progress.StepIt();
    if (g == 0) continue;
    AreaDoorGroupRecord group;
    std::memcpy(&group, context.store.GetAreaDoorGroup(context.store.m_odbc, g), sizeof group);
    const uint8_t* doors = group.doorBits + areaIndex * 32;
    if (group.linkHoliday == 0 && group.level == 0 && std::all_of(doors, doors + 32, [](uint8_t b) { return b == 0; })) {
      continue;
    }
    std::vector<uint8_t> body(38);
    body[0] = node, body[1] = 0x2B, body[2] = static_cast<uint8_t>(g), body[3] = 1;
    body[4] = group.linkHoliday, body[5] = group.level;
    std::copy(doors, doors + 32, body.begin() + 6);
    if (!sender.Send(a, body, CommandRule({1}, ReadsStatusOnly(), 3, 0))) return 0;
    sender.PauseFor(100);
  }
  context.progress.SetStepPos(256);
  return 1;
}

}  // namespace vigil
