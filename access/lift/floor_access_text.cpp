/*
 * Converts a floor table to and from lines of Y and dot markers, one line per user. Writing picks
 * the separators from the path's extension, while reading skips them unchecked, so one parser
 * serves both forms. Parsing fills a table of its own and swaps it in only after the last line,
 * which keeps the caller's table intact on failure.
 */
#include "access/lift/floor_access_text.h"

#include "datastore/files/text_form_reader.h"
#include "datastore/files/text_form_writer.h"

#include <wx/filename.h>

#include <algorithm>

namespace vigil {

namespace {

constexpr char kTextHeader[] =
    "Num :1234 5678 9012 3456 7890 1234 5678 9012 3456 7890 1234 5678 9012 3456 7890 1234";
constexpr char kCsvHeader[] =
    "Num ,1234,5678,9012,3456,7890,1234,5678,9012,3456,7890,1234,5678,9012,3456,7890,1234";
constexpr int kGroupFloors = 4;
// A user address is read from at most five characters, a sign included.
constexpr size_t kAddressChars = 5;

wxString UserLine(const FloorTable& table, size_t user, bool csv) {
  wxString line = wxString::Format(csv ? "%04zu," : "%04zu:", user);
  for (int floor = 1; floor <= kLiftFloors; ++floor) {
    line += table.Allowed(user, floor) ? 'Y' : '.';
    // Separators follow floors 4, 8 and so on to 60, but not 64, so a line has 15 of them and
    // lines up with the header.
    if (floor % kGroupFloors == 0 && floor < kLiftFloors) line += csv ? ',' : ' ';
  }
  return line;
}

bool IsDigit(wxUniChar c) { return c >= '0' && c <= '9'; }

// The user address at the line's start: blanks, an optional sign and digits, five
// characters at most. False when the line starts with no number.
bool ReadAddress(const wxString& line, long long& address) {
  size_t pos = 0;
  while (pos < line.length() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  const size_t start = pos;
  // The sign uses up one of the five characters: "+12345" reads as 1234, whereas "12345" is read
  // whole.
  if (pos < line.length() && (line[pos] == '-' || line[pos] == '+')) ++pos;
  const size_t digits = pos;
  while (pos < line.length() && pos - start < kAddressChars && IsDigit(line[pos])) ++pos;
  if (pos == digits) return false;
  return line.Mid(start, pos - start).ToLongLong(&address);
}

// The 64 markers from the line's first 'Y' or '.', one separator after every fourth.
bool ReadMarkers(const wxString& line, bool (&allowed)[kLiftFloors]) {
  size_t pos = 0;
  while (pos < line.length() && line[pos] != 'Y' && line[pos] != '.') ++pos;
  for (int floor = 1; floor <= kLiftFloors; ++floor) {
    if (pos >= line.length()) return false;
    // Only a capital Y allows the floor; any other character in a marker's place counts as not
    // allowed.
    allowed[floor - 1] = line[pos++] == 'Y';
    if (floor % kGroupFloors == 0) ++pos;
  }
  return true;
}

}  // namespace

// The comparison is case-sensitive, so "a.CSV" is handled as the text form.
bool IsCsvPath(const wxString& path) { return wxFileName(path).GetExt() == "csv"; }

bool WriteFloorAccessText(const wxString& path, const FloorTable& table, size_t capacity, TextFormError& error) {
  const bool csv = IsCsvPath(path);
  TextFormWriter out(path);
  if (!out.Open(error)) return false;
  out.WriteLine(csv ? kCsvHeader : kTextHeader);
  const size_t users = std::min(capacity, table.Users());
  for (size_t user = 0; user < users; ++user) out.WriteLine(UserLine(table, user, csv));
  return out.Close(error);
}

bool ParseFloorAccessLines(const std::vector<wxString>& lines, FloorTable& table, FloorAccessSkipped& skipped,
                           TextFormError& error) {
  FloorTable read(table.Users());
  skipped = FloorAccessSkipped{};
  // Index 0 is the header, and reported line numbers are the index plus one.
  for (size_t i = 1; i < lines.size() && !lines[i].empty(); ++i) {
    long long address = 0;
    if (!ReadAddress(lines[i], address)) continue;
    bool allowed[kLiftFloors] = {};
    if (!ReadMarkers(lines[i], allowed)) {
      error.Set(int(i) + 1, "the line holds fewer than 64 floor markers");
      return false;
    }
    // Must precede the cast to size_t below, since an address such as -1 is parsed successfully
    // and is refused only here.
    if (!read.HasUser(address)) {
      if (skipped.lines++ == 0) skipped.firstLine = int(i) + 1;
      continue;
    }
    for (int floor = 1; floor <= kLiftFloors; ++floor)
      if (allowed[floor - 1]) read.Set(size_t(address), floor, true);
  }
  // Both tables were sized for the same users, so the swap doesn't change the table's capacity.
  table.Bytes().swap(read.Bytes());
  return true;
}

bool ReadFloorAccessText(const wxString& path, FloorTable& table, FloorAccessSkipped& skipped,
                         TextFormError& error) {
  std::vector<wxString> lines;
  if (!ReadTextFormLines(path, lines, error)) return false;
  if (lines.empty()) {
    error.Set(1, "the file is empty");
    return false;
  }
  return ParseFloorAccessLines(lines, table, skipped, error);
}

}  // namespace vigil
