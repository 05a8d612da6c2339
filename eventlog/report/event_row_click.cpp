/*
 * Turns the texts of a clicked event row into a user to select, a picture to show, both or
 * neither. ReadEventRowClick takes the event value from the event text, lets it decide whether the
 * user columns count, and then parses the time, camera and index columns. The user is set before
 * the picture is tried, so a row without usable picture columns still names its user.
 */
#include "eventlog/report/event_row_click.h"

#include <wx/arrstr.h>

#include <algorithm>
#include <array>

namespace vigil {

namespace {

constexpr int kTimeColumn = 1;
constexpr int kUserColumn = 3;
constexpr int kNameColumn = 4;
constexpr int kEventColumn = 8;
constexpr int kCameraColumn = 9;
constexpr int kIndexColumn = 10;

constexpr std::array kUserEventValues{0,  1,  4,  5,  6,  7,  8,  9,  10,  11,  18,  19,  21,  22,  23,
                                      28, 30, 33, 34, 39, 41, 72, 100, 108, 110, 114, 115};
// Events without a user that may still have a picture.
constexpr std::array kOtherPictureValues{2, 3};

bool ReadTime(const wxString& text, EventRowPicture& picture) {
  long parts[3] = {};
  // The '\0' turns off wxSplit's escape character, so a backslash counts as ordinary text. "12:30"
  // gives two fields and is refused below.
  const wxArrayString fields = wxSplit(text, ':', '\0');
  if (fields.size() != 3) return false;
  for (size_t i = 0; i < 3; ++i)
    if (!fields[i].ToLong(&parts[i])) return false;
  picture.hour = int(parts[0]);
  picture.minute = int(parts[1]);
  picture.second = int(parts[2]);
  return true;
}

// The camera of "[nn]...": only a bracketed two-digit number counts.
bool ReadCamera(const wxString& text, int& camera) {
  // The length is tested first because text[3] is read. "[07]" followed by any text gives camera
  // 7.
  if (text.length() < 4 || text[0] != '[' || text[3] != ']') return false;
  long number = 0;
  if (!text.Mid(1, 2).ToLong(&number)) return false;
  camera = int(number);
  return true;
}

}  // namespace

std::optional<int> EventTextValue(const wxString& eventText) {
  if (eventText.length() < 4 || !eventText.StartsWith("(M")) return std::nullopt;
  // For "(M21" this is 10 × 2 + 1 = 21.
  return 10 * (int(eventText[2].GetValue()) - '0') + (int(eventText[3].GetValue()) - '0');
}

bool IsUserEventValue(int v) {
  return std::find(kUserEventValues.begin(), kUserEventValues.end(), v) != kUserEventValues.end();
}

EventRowClick ReadEventRowClick(const std::function<wxString(int column)>& cell, int maxUsers) {
  EventRowClick click;
  const wxString eventText = cell(kEventColumn);
  const std::optional<int> v = EventTextValue(eventText);
  if (!v) return click;
  wxString caption = eventText;
  if (IsUserEventValue(*v)) {
    long address = 0;
    if (!cell(kUserColumn).ToLong(&address) || address < 0 || address >= maxUsers) return click;
    // The range check above makes the narrowing to int lossless.
    click.user = int(address);
    caption = cell(kNameColumn);
  } else if (std::find(kOtherPictureValues.begin(), kOtherPictureValues.end(), *v) == kOtherPictureValues.end()) {
    return click;
  }
  EventRowPicture picture;
  unsigned long long index = 0;
  // The picture is built in a local and handed over only when all three columns parse, so the
  // caller never gets a half-filled one.
  if (ReadTime(cell(kTimeColumn), picture) && ReadCamera(cell(kCameraColumn), picture.camera) &&
      cell(kIndexColumn).ToULongLong(&index)) {
    picture.recordIndex = index;
    picture.caption = caption;
    click.picture = picture;
  }
  return click;
}

}  // namespace vigil
