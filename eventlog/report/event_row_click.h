#pragma once
// What a double click on a row of an event list (one day or several days) asks for,
// read from the row's texts: the user of a user event, to be selected in the user and
// card editor, and the camera picture stored for the event.
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <optional>

namespace vigil {

struct EventRowPicture {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int camera = 0;
  uint64_t recordIndex = 0;
  // The user's name for a user event, the event text otherwise.
  wxString caption;
};

struct EventRowClick {
  // The user address of a user event.
  std::optional<int> user;
  std::optional<EventRowPicture> picture;
};

// The event value of an event text "(Mxy...": 10 × x + y from the character codes (so
// "(M108)" gives 10); nothing when the text does not begin with "(M".
std::optional<int> EventTextValue(const wxString& eventText);
// Whether the events of value `v` carry a user.
bool IsUserEventValue(int v);

// Reads the row whose column texts `cell` gives (column 1 the time, 3 the user address,
// 4 the name, 8 the event text, 9 the camera "[nn]", 10 the record index). A user event
// whose address is not a number below `maxUsers` asks for nothing at all.
EventRowClick ReadEventRowClick(const std::function<wxString(int column)>& cell, int maxUsers);

}  // namespace vigil
