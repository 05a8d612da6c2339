/*
 * Collects neighbouring users for a pick list and turns a picked entry's text back into an
 * address. The two functions share the text form, in which the address stands before the first
 * colon.
 */
#include "eventlog/report/next_user_list.h"

#include "datastore/records/record_user.h"
#include "eventlog/decode/event_lookup.h"
#include "platform/utf16_field.h"

namespace vigil {

namespace {

// Access-mode bits 7 and 6 both clear: the card is invalid.
constexpr uint8_t kValidAccessMode = 0x40;

}  // namespace

std::vector<NextUserEntry> ListNextUsers(EventLookup& users, const NextUserQuery& q) {
  std::vector<NextUserEntry> entries;
  // A zero step would stay on the same address.
  if (q.step == 0) return entries;
  // The start address itself is offered too if it passes the filters.
  for (int a = q.start; a >= 0 && a < q.maxUsers && int(entries.size()) < kNextUserEntries; a += q.step) {
    UserRecord user{};
    if (!users.ReadUserRecord(a, user)) continue;
    if (q.validOnly && user.accMode < kValidAccessMode) continue;
    const wxString name = LoadU16Field(user.name);
    if (q.namedOnly && name.empty()) continue;
    entries.push_back({a, wxString::Format("%04d:%s", a, name)});
  }
  return entries;
}

int NextUserAddress(const wxString& text, int fallback) {
  long address = 0;
  const wxString number = text.BeforeFirst(':');
  // The whole part before the colon must be a number: "0012:Lee" gives 12, while a negative one
  // gives the fallback.
  return number.ToLong(&address) && address >= 0 ? int(address) : fallback;
}

}  // namespace vigil
