#pragma once
// What the live actions of the event lists work with: the record store and its
// connection, the mail account, the server link and network table, where the sounds
// and the tray pop-up go, and where a failed action is reported (the program writes it
// to its log; the live list goes on).
#include "app/live_actions/event_sound.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>

class wxWindow;

namespace vigil {

class CClientRecordStore;
class CJsonClient;
class Profile;
class ZOdbcConnection;
struct AreaNodeTable;
struct MailAccountRecord;

// The pop-up floor plan of an event, looked up by (area, node, point, mask); empty: no
// plan comes up.
using EventPlanFn = std::function<void(uint8_t area, uint8_t node, uint32_t point, uint32_t mask)>;

struct LiveActionsContext {
  std::function<Profile&()> profile;
  std::function<CClientRecordStore&()> store;
  std::function<ZOdbcConnection&()> connection;
  std::function<const MailAccountRecord&()> mailAccount;
  std::function<bool()> notifyOn;  // HTTP notifications switched on
  std::function<CJsonClient&()> link;
  std::function<const AreaNodeTable*()> table;
  std::function<wxWindow*()> dialogParent;  // parent of the confirmations and parking dialog
  EventSoundSink* sound = nullptr;
  TrayPopupFn popup;
  EventPlanFn showEventPlan;
  std::function<void(const wxString&)> reportError;
};

}  // namespace vigil
