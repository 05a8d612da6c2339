#pragma once
// The users the monthly report's previous-user and next-user commands offer: up to 30
// addresses from the report's current user downwards or upwards, optionally only users
// with a valid card or with a name, each as "%04d:%s" (address and name).
#include <wx/string.h>

#include <vector>

namespace vigil {

class EventLookup;

constexpr int kNextUserEntries = 30;

struct NextUserQuery {
  int start = 0;     // the report's current user
  int step = 1;      // -1 previous users, +1 next users
  bool validOnly = false;
  bool namedOnly = false;
  int maxUsers = 0;  // addresses 0 to maxUsers - 1 exist
};

struct NextUserEntry {
  int address = 0;
  wxString text;  // "%04d:%s"
};

// Walks from `start` by `step` while the address is a user address, until 30 users pass
// the filters. A user that cannot be read is passed over like one the filters refuse.
std::vector<NextUserEntry> ListNextUsers(EventLookup& users, const NextUserQuery& query);

// The address at the start of an entry's text (digits up to the colon); `fallback` when
// the text does not begin with a number.
int NextUserAddress(const wxString& text, int fallback);

}  // namespace vigil
