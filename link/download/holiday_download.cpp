// The holidays of a controller: the 120 (month, day) pairs in eight commands, or for
// family 24 one bitmap of the year (a 32-bit word per month, bit d - 1 for day d, each
// word least significant byte first).
#include <algorithm>

#include "datastore/client_record_store.h"
#include "link/area_node_table.h"
#include "link/download/download_progress.h"
#include "link/download/small_downloads.h"
#include "link/family_codes.h"
#include "platform/message_box.h"
#include "platform/utf16_field.h"
#include "resources/string_table.h"

namespace vigil {

namespace {
constexpr uint32_t kHolidayPhaseText = 10021;
}  // namespace

int DownloadHolidays(const DownloadContext& context, int area, uint8_t node) {
  const HolidayDownload kind = FamilyHolidayDownload(context.table.area[area].NetFamily[node]);
  if (kind == HolidayDownload::Skipped) return 1;
  HolidayList list;
  // A list that could not be read is not sent: it would clear the controller's own.
  if (!context.store.ReadHolidays(list)) {
    AfxMessageBox(wxString::Format("To %s:%03d: the holidays could not be read and were not sent.",
                                   LoadU16Field(context.table.area[area].AreaName), node),
                  MB_OK | MB_ICONERROR);
    return 0;
  }
  context.progress.SetStepRange(0, 20);
  context.progress.SetStepPos(0);
  ControllerCommandSender sender(context.link, context.pause);
  const uint8_t a = static_cast<uint8_t>(area);
  if (kind == HolidayDownload::Bitmap) {
    context.progress.SetPhase(LoadResString(kHolidayPhaseText));
    uint32_t months[12] = {};
    for (int p = 0; p < kHolidayPairs; ++p) {
      const int m = list[2 * p], d = list[2 * p + 1];
      if (m >= 1 && m <= 12 && d >= 1 && d <= 31) months[m - 1] |= 1u << (d - 1);
    }
    std::vector<uint8_t> body{node, 0x2C, 0xF1};
    for (uint32_t word : months) {
      for (int shift = 0; shift < 32; shift += 8) body.push_back(static_cast<uint8_t>(word >> shift));
    }
    if (!sender.Send(a, body, CommandRule({1, 4}, ReadsStatusOnly(), 3, 0))) return 0;
    context.progress.SetStepPos(20);
    return 1;
  }
  for (int k = 0; k < kHolidayPairs; k += 16) {
    const int n = k == 112 ? 8 : 16;
    context.progress.StepIt();
    context.progress.SetPhase(LoadResString(kHolidayPhaseText) + wxString::Format(" %03d - %03d", k, k + n));
    std::vector<uint8_t> body(4 + 2 * static_cast<size_t>(n));
    body[0] = node, body[1] = 0x2C, body[2] = static_cast<uint8_t>(k), body[3] = static_cast<uint8_t>(n);
    std::copy(list + 2 * k, list + 2 * (k + n), body.begin() + 4);
    if (!sender.Send(a, body, CommandRule({1, 4}, ReadsStatusOnly(), 3, 0))) return 0;
    context.progress.StepIt();
    sender.PauseFor(100);
  }
  context.progress.SetStepPos(20);
  return 1;
}

}  // namespace vigil
