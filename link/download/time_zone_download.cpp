// The 64 access time zones (12 for the families that hold only 12), one command each.
#include "datastore/client_record_store.h"
#include "link/area_node_table.h"
#include "link/download/download_progress.h"
#include "link/download/small_downloads.h"
#include "link/download/time_zone_frame.h"
#include "platform/message_box.h"
#include "platform/utf16_field.h"
#include "resources/string_table.h"

namespace vigil {

namespace {
constexpr uint32_t kTimeZonePhaseText = 10020;
}  // namespace

int DownloadTimeZones(const DownloadContext& context, int area, uint8_t node) {
  const int count = TimeZoneCapacity(context.table.area[area].NetFamily[node]);
  if (count == 0) return 1;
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
  const auto showZone = [&context](int z) {
    context.progress.SetPhase(LoadResString(kTimeZonePhaseText) + wxString::Format("  %02d", z));
    context.progress.StepIt();
  };
  if (!SendTimeZoneTable(sender, static_cast<uint8_t>(area), node, zones, count, CommandRule({1, 4}, ReadsStatusOnly(), 3, 0),
                         showZone, 100))
    return 0;
  context.progress.SetStepPos(count);
  return 1;
}

}  // namespace vigil
