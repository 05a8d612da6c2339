// The 64 access time zones (12 for the families that hold only 12), one command each.
#include "datastore/client_record_store.h"
#include "link/area_node_table.h"
#include "link/download/download_bytes.h"
#include "link/download/download_progress.h"
#include "link/download/small_downloads.h"
#include "platform/message_box.h"
#include "platform/utf16_field.h"
#include "resources/string_table.h"

namespace vigil {

namespace {
constexpr uint32_t kTimeZonePhaseText = 10020;
}  // namespace

int DownloadTimeZones(const DownloadContext& context, int area, uint8_t node) {
  const uint8_t family = context.table.area[area].NetFamily[node];
  if (family == 9) return 1;
  const int count = family == 10 || family == 11 || family == 16 || family == 20 ? 12 : 64;
  context.progress.SetStepRange(0, count);
  context.progress.SetStepPos(0);
  TimeZoneRecord zones[kTimeZoneCount];
  // Zones that could not be read are not sent: they would clear the controller's own.
  if (!context.store.ReadTimeZones(zones)) {
    AfxMessageBox(wxString::Format("To %s:%03d: the time zones could not be read and were not sent.",
                                   LoadU16Field(context.table.area[area].AreaName), node),
                  MB_OK | MB_ICONERROR);
    return 0;
  }
  ControllerCommandSender sender(context.link, context.pause);
  for (int z = 0; z < count; ++z) {
    context.progress.SetPhase(LoadResString(kTimeZonePhaseText) + wxString::Format("  %02d", z));
    context.progress.StepIt();
    const TimeZoneRecord& zone = zones[z];
    uint8_t link = zone.linkHoliday;
    if (count == 12 && (link & 0x7F) > 12) link = static_cast<uint8_t>((link & 0x80) | 0x0C);
    std::vector<uint8_t> body{node, 0x2A, static_cast<uint8_t>(z), 1, link, zone.level};
    for (const auto& day : zone.day) {
      Put16(body, day[0]);
      Put16(body, day[1]);
    }
    if (!sender.Send(static_cast<uint8_t>(area), body, CommandRule({1, 4}, 3, 0))) return 0;
    sender.PauseFor(100);
  }
  context.progress.SetStepPos(count);
  return 1;
}

}  // namespace vigil
