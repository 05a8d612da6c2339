/*
 * The first character of a door's name decides what an access event does here. CountAndTrackGuests
 * is the entry: it filters the event, reads the name from the store, then counts, reports to the
 * open guest monitor, or does both. Counting needs no open monitor, but the steps after it,
 * switching a card off included, run only while one is open.
 */
#include "app/live_actions/access_door_actions.h"

#include "app/live_actions/daily_counters.h"
#include "app/live_actions/user_to_node.h"
#include "datastore/client_record_store.h"
#include "link/area_node_table.h"
#include "link/control/ui/guest_dialog.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"

#include <wx/app.h>

namespace vigil {

namespace {

constexpr wchar_t kCountedDoor = L'@';
constexpr wchar_t kGuestExitDoor = L'#';
constexpr int kGuestAddressLimit = 200;
constexpr uint8_t kAccessModeBits = 0xC0;
constexpr int kLastNode = 254;

// The area is checked before the store is asked. An unknown area or door gives an empty name,
// which the caller takes as nothing to do.
wxString DoorName(const LiveActionsContext& context, const EventRecord& record) {
  if (record.AREA_CODE >= CClientRecordStore::kDoorAreas) return wxString();
  const char16_t* name = context.store().GetDoorName(record.AREA_CODE, record.LOG_BUFFER[9]);
  return name ? LoadU16Field(name, CClientRecordStore::kDoorNameChars) : wxString();
}

void CountEvent(const LiveActionsContext& context, const LiveEvent& event) {
  const EventRecord& record = *event.record;
  // The folder is used as a plain prefix, so the profile value must bring its own separator. Year
  // 24, month 3, day 5 give "20240305cnt.txt".
  const wxString path =
      context.profile().GetProfileString("Files", "Path") +
      DailyCountersFileName(record.year + 2000, record.month, record.day);
  wxString error;
  if (!CountDailyEvent(path, event.userAddress, error)) context.reportError(error);
}

// The guest may no longer pass: access mode 0 in his record and on every controller
// the server polls.
void SwitchGuestCardOff(const LiveActionsContext& context, int address) {
  CClientRecordStore& store = context.store();
  UserRecord user{};
  if (!store.ReadUserRecord(context.connection(), address, user)) {
    context.reportError(wxString::Format(
        "The card of guest %04d was not switched off: the user record cannot be read.", address));
    return;
  }
  // Clears only the top two bits: 0xC5 becomes 0x05.
  user.accMode &= static_cast<uint8_t>(~kAccessModeBits);
  // The record is stored before any download, so a failed write leaves the controllers untouched.
  if (!store.WriteUserRecord(context.connection(), address, user)) {
    context.reportError(wxString::Format(
        "The card of guest %04d was not switched off: the user record cannot be written.", address));
    return;
  }
  const AreaNodeTable* table = context.table();
  if (!table) return;
  for (int area = 0; area < kAreaCount; ++area)
    for (int node = 1; node <= kLastNode; ++node)
      if (table->area[area].PollNode[node])
        DownloadUserToNode(context.link(), store, *table, static_cast<uint8_t>(area),
                           static_cast<uint8_t>(node), address, user);
}

}  // namespace

CDlgGuest* FindOpenGuestMonitor() {
  // A window being destroyed can still be in this list, hence the second test.
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* guests = dynamic_cast<CDlgGuest*>(window); guests && !guests->IsBeingDeleted())
      return guests;
  return nullptr;
}

void CountAndTrackGuests(const LiveActionsContext& context, const LiveEvent& event) {
  if (event.message || event.group != 'V' || event.userAddress < 0) return;
  const wxString door = DoorName(context, *event.record);
  if (door.empty()) return;
  if (door[0] == kCountedDoor) CountEvent(context, event);
  CDlgGuest* guests = FindOpenGuestMonitor();
  if (!guests) return;
  if (door[0] == kCountedDoor) {
    guests->GuestEnter(event.userAddress);
  } else if (door[0] == kGuestExitDoor) {
    guests->GuestExit(event.userAddress);
    // Addresses 0 to 199 lose their access; from 200 on the monitor is told and the card stays as
    // it is.
    if (event.userAddress < kGuestAddressLimit) SwitchGuestCardOff(context, event.userAddress);
  }
}

}  // namespace vigil
