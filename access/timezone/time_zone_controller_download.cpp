#include "access/timezone/time_zone_controller_download.h"

#include "link/download/time_zone_frame.h"
#include "platform/beep.h"
#include "platform/message_box.h"
#include "resources/string_table.h"

namespace vigil {

namespace {
constexpr uint32_t kMainControllerHint = 10029;
// The editor's only download passes code 0 to the error text.
constexpr int kErrorCode = 0;
}  // namespace

ZoneDownloadResult DownloadZoneTable(CJsonClient& link, CClientRecordStore& store, const TimeZoneTable& zones,
                                     const ZoneDownloadTarget& target, const ZoneDownloadProgress& progress) {
  const int count = TimeZoneCapacity(target.family);
  if (count == 0) {
    AfxMessageBox("The Controller cann't support Time Zone Function !", MB_OK | MB_ICONWARNING);
    return ZoneDownloadResult::kNoZones;
  }
  // The record store reports a table it could not store; the controller still gets the
  // editor's table.
  store.WriteTimeZones(zones);
  if (progress.start) progress.start(count);
  CommandRule rule({1, 4}, ReadsStatusOnly(), 1, 0,
                   wxString::Format(" 687(%02d):408E(%03d)\n", kErrorCode, int(target.node)) +
                       LoadResString(kMainControllerHint));
  ControllerCommandSender sender(link, {});
  const auto beforeZone = [&progress](int) {
    if (progress.step) progress.step();
  };
  const bool sent = SendTimeZoneTable(sender, target.area, target.node, zones, count, rule, beforeZone, 0);
  MessageBeep();
  return sent ? ZoneDownloadResult::kSent : ZoneDownloadResult::kCancelled;
}

}  // namespace vigil
