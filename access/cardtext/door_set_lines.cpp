/*
 * Writes a user's door-group set as text lines and reads such lines back into a set. Both
 * directions use the same layout: 32 bytes of door bits and 256 zone bytes per area.
 * FormatDoorSetLines spreads an area over several lines when needed, and ReadDoorSetLine only adds
 * doors, so the lines of one area build up together. A caller that wants exactly the doors of the
 * text must start from a cleared set.
 */
#include "access/cardtext/door_set_lines.h"

#include <cwctype>
#include <utility>

namespace vigil {

namespace {

constexpr long kMaxDoor = 255;
constexpr long kMaxZone = 255;

// Door 13 of area 2 is bit 5 of byte 65 (32 * 2 + 1).
bool DoorAllowed(const UserDoorGroupSet& set, int area, int door) {
  return (set.doorBits[32 * area + door / 8] >> (door % 8)) & 1;
}

// The words of `text` (runs of letters and digits), from `from` on.
std::vector<std::wstring> Words(const std::wstring& text, size_t from) {
  std::vector<std::wstring> words;
  std::wstring word;
  // The loop runs one step past the end so that a word reaching the end of the text is stored too.
  for (size_t i = from; i <= text.size(); ++i) {
    if (i < text.size() && std::iswalnum(text[i])) {
      word += text[i];
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  return words;
}

bool WordNumber(const std::wstring& word, long& value) {
  value = 0;
  for (wchar_t c : word) {
    if (c < L'0' || c > L'9') return false;
    // Growth stops once the value passes 100000, so a long run of digits cannot overflow and still
    // lies far above every limit checked later.
    if (value <= 100000) value = value * 10 + (c - L'0');
  }
  return true;
}

}  // namespace

std::vector<wxString> FormatDoorSetLines(const UserDoorGroupSet& set) {
  std::vector<wxString> lines;
  for (int area = 0; area < kDoorSetAreas; ++area) {
    const wxString head = wxString::Format("#%03d,", area);
    wxString line = head;
    int entries = 0;
    for (int door = 0; door < 256; ++door) {
      if (!DoorAllowed(set, area, door)) continue;
      // A full line is closed only when another allowed door turns up: 32 doors give one line, 33
      // give two.
      if (entries == kDoorSetEntriesPerLine) {
        lines.push_back(line);
        line = head;
        entries = 0;
      }
      line += wxString::Format("%d=%d,", door, int(set.zone[256 * area + door]));
      ++entries;
    }
    lines.push_back(line);
  }
  return lines;
}

bool IsDoorSetLine(const wxString& text) {
  wxString line = text;
  line.Trim(true).Trim(false);
  if (!line.StartsWith("#")) return false;
  size_t end = 1;
  while (end < line.length() && line[end] >= '0' && line[end] <= '9') ++end;
  // At least one digit is needed, so "#" alone and "#12a" are refused while "#12" passes.
  return end > 1 && (end == line.length() || line[end] == ',');
}

int ReadDoorSetLine(const wxString& text, UserDoorGroupSet& set, wxString& problem) {
  problem.clear();
  const std::wstring line = text.ToStdWstring();
  const std::vector<std::wstring> words = Words(line, 1);
  long area = 0;
  if (words.empty() || !WordNumber(words[0], area)) {
    problem = "the line names no area";
    return 0;
  }
  if (area >= kDoorSetAreas) {
    problem = wxString::Format("area %ld is outside 0 to 15; the line was passed over", area);
    return 0;
  }
  // Every word is converted before the set is touched, so a bad word late in the line leaves no
  // half-stored doors.
  std::vector<long> numbers;
  for (size_t i = 1; i < words.size(); ++i) {
    long value = 0;
    if (!WordNumber(words[i], value)) {
      problem = wxString::Format("\"%s\" is not a number; the line was passed over", wxString(words[i]));
      return 0;
    }
    numbers.push_back(value);
  }
  int stored = 0;
  // A last number without a partner is ignored: "#002,13=5,14" stores door 13 with zone 5 and
  // nothing for 14.
  for (size_t i = 0; i + 1 < numbers.size(); i += 2) {
    const long door = numbers[i];
    const long zone = numbers[i + 1];
    if (door > kMaxDoor || zone > kMaxZone) {
      // Only the first pair out of range is reported; later good pairs are still stored, so a
      // problem text can come with a count above 0.
      if (problem.empty())
        problem = wxString::Format("door %ld with zone %ld is outside 0 to 255; the door was passed over", door, zone);
      continue;
    }
    set.doorBits[32 * area + door / 8] |= uint8_t(1u << (door % 8));
    set.zone[256 * area + door] = uint8_t(zone);
    ++stored;
  }
  return stored;
}

}  // namespace vigil
