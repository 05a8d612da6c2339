// Aliases and start dates of the users of a range: command 0x4D (alias and start date)
// for families 5 to 8, 12, 15, 17, 19; the validity dates (0x88 0x01) for family 21; for
// family 22 extended commands for the alias and the start date, after resetting both.
// Users without access are passed over; a user that cannot be read is skipped, read
// again after the range, and named when it still cannot be read. The users are read by
// range, ahead of the frames.
#include <algorithm>
#include <set>

#include "datastore/client_record_store.h"
#include "link/area_node_table.h"
#include "link/download/address_list.h"
#include "link/download/download_families.h"
#include "link/download/download_progress.h"
#include "link/download/missed_users.h"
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

constexpr int kFirstStepPos = 40;

}  // namespace

int DownloadAliasAndStartDate(const DownloadContext& context, int area, uint8_t node,
                              uint32_t capacity, uint32_t firstUser, uint32_t lastUser) {
  const uint8_t family = context.table.area[area].NetFamily[node];
  if (!KeepsNamesAndDates(family)) return 1;
  if (firstUser > capacity) return 0;
  // A capacity of 0 (family 22 when the server reported no user count) holds no user:
  // the commands before the users still go out.
  const bool noUsers = capacity == 0;
  const uint32_t last = noUsers ? 0 : std::min(lastUser, capacity - 1);
  // The step bar: over 0 to the last address, at 40 once the phase has begun, one step
  // further per address of the range, at the last address at the end.
  context.progress.SetStepRange(0, static_cast<int>(last));
  context.progress.SetStepPos(0);
  context.progress.SetPhase(LoadResString(kAliasPhaseText));
  context.progress.SetStepPos(kFirstStepPos);
  ControllerCommandSender commands(context.link, context.pause);
  const uint8_t a = static_cast<uint8_t>(area);
  const auto send = [&](const std::vector<uint8_t>& body, const CommandRule& rule) {
    return commands.Send(a, body, rule);
  };

  bool sendAliases = false;
  if (family == 22) {
    // The version (byte 11) and the model (byte 15).
    CommandRule information({3}, ReadsThrough(15), 3, 0);
    if (!send({node, 0x24}, information)) return 0;
    if (commands.ReplyByte(11) < 0x27) return 1;
    const uint8_t code = commands.ReplyByte(15);
    sendAliases = code >= 0xC2 && code <= 0xC5;
    CommandRule reset({4}, ReadsStatusOnly(), 3, 0);
    reset.extended = true;
    if (sendAliases && !send({node, 0x2E, 0, 0, 0, 0}, reset)) return 0;
    if (!send({node, 0x2B, 0, 0, 0, 0}, reset)) return 0;
  }

  // One user's frames; false when the operator cancelled.
  const auto sendUser = [&](uint32_t u, const UserRecord& rec) {
    if ((rec.accMode >> 6) == 0) return true;
    if (IsOneDoorController(family)) {
      if (!send(NameFrame(node, u, rec, true), CommandRule({1}, ReadsStatusOnly(), 3, 0))) return false;
    } else if (family == 21) {
      if (!send(ValidityFrame(node, u, rec), CommandRule({1}, ReadsStatusOnly(), 3, 0))) return false;
    } else {
      CommandRule rule({4}, ReadsStatusOnly(), 3, 0);
      rule.extended = true;
      if (sendAliases && !LoadU16Field(rec.alias).empty()) {
        if (!send(ExtendedAliasFrame(node, u, rec), rule)) return false;
      }
      if (!(rec.beginYear == 2000 && rec.beginMonth == 1 && rec.beginDay == 1)) {
        if (!send(ExtendedBeginDateFrame(node, u, rec), rule)) return false;
      }
    }
    commands.PauseFor(20);
    return true;
  };

  std::set<uint32_t> unreadable;
  if (!noUsers) {
    UserReadAhead users(context.store, firstUser, last, UserReadAhead::kNoDoorSets);
    for (uint32_t u = firstUser; u <= last; ++u) {
      context.progress.StepIt();
      if (u % 10 == 0) context.progress.SetPhase(LoadResString(kUserPhaseText) + wxString::Format("  %04u", u));
      UserRecord rec;
      if (!users.Read(u, rec)) unreadable.insert(u);
      else if (!sendUser(u, rec)) return 0;
    }
  }
  // The users that could not be read are read again: a store that was away (an outage)
  // may be back by now.
  const bool sent = SendMissedUsersAgain(context.store.m_odbc, unreadable, [&](uint32_t from, uint32_t to) {
    UserReadAhead users(context.store, from, to, UserReadAhead::kNoDoorSets);
    for (uint32_t u = from; u <= to; ++u) {
      UserRecord rec;
      if (!users.Read(u, rec)) unreadable.insert(u);
      else if (!sendUser(u, rec)) return false;
    }
    return true;
  });
  if (!sent) return 0;
  context.progress.SetStepPos(static_cast<int>(last));
  if (!unreadable.empty()) {
    AfxMessageBox(wxString::Format("To %s:%03d: %zu user records could not be read and were not sent "
                                   "(addresses %s).",
                                   LoadU16Field(context.table.area[area].AreaName), node, unreadable.size(),
                                   AddressList(unreadable)),
                  MB_OK | MB_ICONWARNING);
  }
  return 1;
}

}  // namespace vigil
