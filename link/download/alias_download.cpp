// Aliases and start dates of the users of a range: command 0x4D (alias and start date)
// for families 5 to 8, 12, 15, 17, 19; the validity dates (0x88 0x01) for family 21; for
// family 22 extended commands for the alias and the start date, after resetting both.
// Users without access are passed over; a user that cannot be read is skipped. The users
// are read by range, ahead of the frames.
#include <algorithm>

#include "datastore/client_record_store.h"
#include "link/area_node_table.h"
#include "link/download/download_progress.h"
#include "link/download/name_frames.h"
#include "link/download/small_downloads.h"
#include "link/download/user_read_ahead.h"
#include "platform/message_box.h"
#include "platform/utf16_field.h"
#include "resources/string_table.h"

namespace vigil {

namespace {

constexpr uint32_t kAliasPhaseText = 10026;
constexpr uint32_t kUserPhaseText = 10023;

bool IsFamily0x4D(uint8_t f) { return (f >= 5 && f <= 8) || f == 12 || f == 15 || f == 17 || f == 19; }

}  // namespace

int DownloadAliasAndStartDate(const DownloadContext& context, int area, uint8_t node,
                              uint32_t capacity, uint32_t firstUser, uint32_t lastUser) {
  const uint8_t family = context.table.area[area].NetFamily[node];
  if (!IsFamily0x4D(family) && family != 21 && family != 22) return 1;
  if (capacity == 0 || firstUser > capacity) return 0;
  const uint32_t last = std::min(lastUser, capacity - 1);
  // The bar counts the users of the range whose turn is over, so that it is full only
  // once the last one went out.
  const int userCount = last >= firstUser ? static_cast<int>(last - firstUser + 1) : 0;
  context.progress.SetStepRange(0, userCount);
  context.progress.SetStepPos(0);
  context.progress.SetPhase(LoadResString(kAliasPhaseText));
  ControllerCommandSender sender(context.link, context.pause);
  const uint8_t a = static_cast<uint8_t>(area);

  bool sendAliases = false;
  if (family == 22) {
    if (!sender.Send(a, {node, 0x24}, CommandRule({3}, 3, 0))) return 0;
    if (sender.ReplyByte(11) < 0x27) return 1;
    const uint8_t code = sender.ReplyByte(15);
    sendAliases = code >= 0xC2 && code <= 0xC5;
    CommandRule reset({4}, 3, 0);
    reset.extended = true;
    if (sendAliases && !sender.Send(a, {node, 0x2E, 0, 0, 0, 0}, reset)) return 0;
    if (!sender.Send(a, {node, 0x2B, 0, 0, 0, 0}, reset)) return 0;
  }

  std::vector<uint32_t> unreadable;
  UserReadAhead users(context.store, firstUser, last, UserReadAhead::kNoDoorSets);
  for (uint32_t u = firstUser; u <= last; ++u) {
    if (u > firstUser) context.progress.StepIt();  // the previous user's turn is over
    if (u % 10 == 0) context.progress.SetPhase(LoadResString(kUserPhaseText) + wxString::Format("  %04u", u));
    UserRecord rec;
    if (!users.Read(u, rec)) {
      unreadable.push_back(u);
      continue;
    }
    if ((rec.accMode >> 6) == 0) continue;
    if (IsFamily0x4D(family)) {
      if (!sender.Send(a, NameFrame(node, u, rec, true), CommandRule({1}, 3, 0))) return 0;
    } else if (family == 21) {
      if (!sender.Send(a, ValidityFrame(node, u, rec), CommandRule({1}, 3, 0))) return 0;
    } else {
      CommandRule rule({4}, 3, 0);
      rule.extended = true;
      if (sendAliases && !LoadU16Field(rec.alias).empty()) {
        if (!sender.Send(a, ExtendedAliasFrame(node, u, rec), rule)) return 0;
      }
      if (!(rec.beginYear == 2000 && rec.beginMonth == 1 && rec.beginDay == 1)) {
        if (!sender.Send(a, ExtendedBeginDateFrame(node, u, rec), rule)) return 0;
      }
    }
    sender.PauseFor(20);
  }
  context.progress.SetStepPos(userCount);
  if (!unreadable.empty()) {
    AfxMessageBox(wxString::Format("To %s:%03d: %zu user records could not be read and were not sent.",
                                   LoadU16Field(context.table.area[area].AreaName), node, unreadable.size()),
                  MB_OK | MB_ICONWARNING);
  }
  return 1;
}

}  // namespace vigil
