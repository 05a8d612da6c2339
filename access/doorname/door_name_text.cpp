#include "access/doorname/door_name_text.h"

#include "datastore/files/text_form_reader.h"
#include "datastore/files/text_form_writer.h"
#include "platform/utf16_field.h"

namespace vigil {

namespace {

constexpr int kAreas = CClientRecordStore::kDoorAreas;
constexpr int kDoors = 256;
// Shorter lines end the list of names.
constexpr size_t kMinLineChars = 5;

bool IsDigit(wxUniChar c) { return c >= '0' && c <= '9'; }

// Reads a number of at most `maxDigits` digits (a sign allowed, counted among them) at
// `pos`, after any blanks before it, as the file's number fields are read.
bool ReadNumber(const wxString& line, size_t& pos, int maxDigits, long& value) {
  while (pos < line.length() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  const size_t start = pos;
  if (pos < line.length() && (line[pos] == '-' || line[pos] == '+')) ++pos;
  const size_t digitsStart = pos;
  while (pos < line.length() && pos - start < size_t(maxDigits) && IsDigit(line[pos])) ++pos;
  if (pos == digitsStart) return false;
  return line.Mid(start, pos - start).ToLong(&value);
}

bool Expect(const wxString& line, size_t& pos, wxUniChar c) {
  if (pos >= line.length() || line[pos] != c) return false;
  ++pos;
  return true;
}

bool ParseLine(const wxString& line, int lineNumber, DoorNameEntry& entry, TextFormError& error) {
  size_t pos = 0;
  long area = 0, door = 0;
  if (!ReadNumber(line, pos, 2, area) || !Expect(line, pos, ',') || !ReadNumber(line, pos, 3, door) ||
      !Expect(line, pos, ',')) {
    error.Set(lineNumber, "the line is not \"area,door,name\"");
    return false;
  }
  if (area < 0 || area >= kAreas) {
    error.Set(lineNumber, wxString::Format("area %ld is outside 0 to 15", area));
    return false;
  }
  if (door < 0 || door >= kDoors) {
    error.Set(lineNumber, wxString::Format("door %ld is outside 0 to 255", door));
    return false;
  }
  // The name is the rest of the line, blanks included, as the export wrote it; a line
  // without one names no door.
  if (pos >= line.length()) {
    error.Set(lineNumber, "the line has no name");
    return false;
  }
  entry.area = uint8_t(area);
  entry.door = uint8_t(door);
  entry.name = line.Mid(pos);
  return true;
}

}  // namespace

bool ExportDoorNameText(CClientRecordStore& store, const wxString& path, TextFormError& error) {
  TextFormWriter out(path);
  if (!out.Open(error)) return false;
  out.WriteLine("Area#,Door#,Name");
  for (int area = 0; area < kAreas; ++area) {
    for (int door = 0; door < kDoors; ++door) {
      const char16_t* name = store.GetDoorName(uint8_t(area), uint8_t(door));
      if (name[0] == 0) continue;
      out.WriteLine(wxString::Format("%02d,%03d,%s", area, door,
                                     LoadU16Field(name, CClientRecordStore::kDoorNameChars)));
    }
  }
  return out.Close(error);
}

bool ReadDoorNameText(const wxString& path, std::vector<DoorNameEntry>& names,
                      std::vector<TextFormError>& skipped, TextFormError& error) {
  names.clear();
  skipped.clear();
  std::vector<wxString> lines;
  if (!ReadTextFormLines(path, lines, error)) return false;
  // Every export has its header line: an empty file is no door-name list.
  if (lines.empty()) {
    error.Set(1, "the file is empty");
    return false;
  }
  // Line 1 is the header.
  for (size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].length() < kMinLineChars) break;
    DoorNameEntry entry;
    TextFormError lineError;
    if (ParseLine(lines[i], int(i) + 1, entry, lineError))
      names.push_back(std::move(entry));
    else
      skipped.push_back(lineError);
  }
  return true;
}

bool ImportDoorNameText(CClientRecordStore& store, const wxString& path, std::vector<TextFormError>& skipped,
                        TextFormError& error) {
  std::vector<DoorNameEntry> names;
  if (!ReadDoorNameText(path, names, skipped, error)) return false;
  for (int area = 0; area < kAreas; ++area) store.SetDoorName(uint8_t(area), 0, "EMPTY_AREA");
  for (const DoorNameEntry& entry : names) store.SetDoorName(entry.area, entry.door, entry.name);
  return true;
}

wxString DescribeSkippedLines(const std::vector<TextFormError>& skipped) {
  // Enough lines to find the pattern of a damaged file without a box taller than the screen.
  constexpr size_t kListed = 20;
  wxString text;
  for (size_t i = 0; i < skipped.size() && i < kListed; ++i) text += skipped[i].Describe() + "\n";
  if (skipped.size() > kListed) text += wxString::Format("... and %zu more lines\n", skipped.size() - kListed);
  return text;
}

}  // namespace vigil
