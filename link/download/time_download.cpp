// The clock of a controller: the local time with the area's shift in hours and one more
// second, both taken anew for every try.
#include <ctime>

#include "link/area_node_table.h"
#include "link/download/download_progress.h"
#include "link/download/small_downloads.h"
#include "link/family_codes.h"
#include "link/json_client.h"
#include "resources/string_table.h"

namespace vigil {

namespace {
constexpr uint32_t kTimePhaseText = 10017;
}  // namespace

int DownloadTime(const DownloadContext& context, int area, uint8_t node) {
  context.progress.SetPhase(LoadResString(kTimePhaseText));
  context.progress.SetStepRange(0, 100);
  context.progress.SetStepPos(20);
  const uint8_t command = FamilyTimeCommand(context.table.area[area].NetFamily[node]);
  if (command == 0) return 1;
  const auto body = [&] {
    // The shift as the network table holds it at this try: a reload while the prompt
    // waited may have changed it.
    const int shiftHours = context.link.State().m_timeShift[area];
    const std::time_t now = context.clock ? context.clock() : std::time(nullptr);
    const std::time_t shifted = now + static_cast<std::time_t>(shiftHours) * 3600 + 1;
    std::tm tm{};
    std::vector<uint8_t> bytes{node, command};
    if (!localtime_r(&shifted, &tm)) {
      bytes.insert(bytes.end(), 7, 0xFF);
      return bytes;
    }
    for (int v : {tm.tm_sec, tm.tm_min, tm.tm_hour, tm.tm_wday + 1, tm.tm_mday, tm.tm_mon + 1,
                  tm.tm_year % 100}) {
      bytes.push_back(static_cast<uint8_t>(v));
    }
    return bytes;
  };
  ControllerCommandSender sender(context.link, context.pause);
  if (!sender.Send(static_cast<uint8_t>(area), body, CommandRule({1, 3, 4}, ReadsStatusOnly(), 3, 0))) return 0;
  sender.PauseFor(100);
  context.progress.SetStepPos(100);
  return 1;
}

}  // namespace vigil
