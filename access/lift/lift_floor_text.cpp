/*
 * Writes one lift with its floor labels and user rights as comma-separated lines, and reads such a
 * file back. User lines name floors by label, so the label lines have to be parsed before them.
 * The reader looks at the first line to choose between this form and the marker form, which it
 * passes to ParseFloorAccessLines. Both ways of reading work on a separate copy until the whole
 * file is accepted.
 */
#include "access/lift/lift_floor_text.h"

#include "datastore/files/text_form_reader.h"
#include "datastore/files/text_form_writer.h"
#include "access/lift/floor_access_text.h"
#include "platform/utf16_field.h"

#include <wx/tokenzr.h>

#include <algorithm>

#include <vector>

namespace vigil {

const char kFloorFormatError[] = "Try LiftFloor??.txt(10V5) or FloorAccess.txt(10v4), please  !";
const char kFloorFormatErrorCaption[] = "Floor Data Format Error";

namespace {

constexpr int kLabelsPerLine = 16;
constexpr int kLabelLines = kLiftFloors / kLabelsPerLine;
constexpr int kAnsiCodePage = -1;
// "L0116," and "U00007,": the comma that ends the line's tag.
constexpr size_t kLabelTagComma = 5;
constexpr size_t kUserTagComma = 6;
// Numbers of the lift line are cut here; larger values are out of range anyway.
constexpr unsigned long kNumberCap = 1000000;

wxString Label(const LiftRecord& rec, int floor) { return LoadU16Field(rec.labels[floor - 1]); }

// Empty fields are kept so that positions hold: in "EANF,01,,3" the name is empty and the area is
// still field 3.
std::vector<wxString> SplitFields(const wxString& text) {
  std::vector<wxString> fields;
  wxStringTokenizer tokens(text, ",", wxTOKEN_RET_EMPTY_ALL);
  while (tokens.HasMoreTokens()) fields.push_back(tokens.GetNextToken());
  return fields;
}

// The decimal digits of `field`, other characters ignored; 0 without digits.
unsigned long DigitsValue(const wxString& field) {
  unsigned long value = 0;
  for (wxUniChar c : field) {
    if (c < '0' || c > '9') continue;
    // The cap is applied at each digit, so the product never exceeds about ten million and a long
    // run of digits can't overflow.
    value = std::min(kNumberCap, value * 10 + (c - '0'));
  }
  return value;
}

// The first run of digits of `field`.
unsigned long FirstDigitRun(const wxString& field) {
  size_t pos = 0;
  while (pos < field.length() && (field[pos] < '0' || field[pos] > '9')) ++pos;
  size_t end = pos;
  while (end < field.length() && field[end] >= '0' && field[end] <= '9') ++end;
  // Unlike DigitsValue on the whole field, this stops at the first gap: "1-02" gives 1 here, but
  // 102 there.
  return DigitsValue(field.Mid(pos, end - pos));
}

void WriteLines(TextFormWriter& out, const LiftFloorSet& set, size_t userCount) {
  const LiftRecord& rec = set.record;
  // The lift index counts from 0 and is written from 1. The column names at the end come after the
  // flags, beyond the fields ParseLiftLine uses.
  out.WriteLine(wxString::Format("EANF,%02u,%s,%u,%u,%u,%u,  #Elevator ID,Name,Area,Node,Subnode,Flags",
                                 unsigned(set.lift + 1), LoadU16Field(rec.name), unsigned(rec.area),
                                 unsigned(rec.node), unsigned(rec.subNode), unsigned(rec.flags)));
  for (int first = 1; first <= kLiftFloors; first += kLabelsPerLine) {
    const int last = first + kLabelsPerLine - 1;
    wxString line = wxString::Format("L%02d%02d,", first, last);
    // Every label gets a comma, the last one too, which makes the trailing remark a 17th field
    // that ParseLabelLine ignores.
    for (int floor = first; floor <= last; ++floor) line += Label(rec, floor) + ",";
    out.WriteLine(line + wxString::Format("  #Floor %02d ~ %02d Label Name", first, last));
  }
  const size_t users = std::min(userCount, set.floors.Users());
  for (size_t user = 0; user < users; ++user) {
    // Users without floors get no line, so reading the file back leaves their present entries
    // unchanged.
    if (!set.floors.HasAnyFloor(user)) continue;
    wxString line = wxString::Format("U%05zu,", user);
    for (int floor = 1; floor <= kLiftFloors; ++floor)
      if (set.floors.Allowed(user, floor)) line += Label(rec, floor) + ",";
    out.WriteLine(line);
  }
}

void ParseLiftLine(const wxString& line, LiftFloorSet& set) {
  std::vector<wxString> fields = SplitFields(line);
  // A short line is padded with empty fields, so the indexes below are valid; an empty number
  // reads as 0 and takes the fallback of its field.
  fields.resize(std::max<size_t>(fields.size(), 7));
  const unsigned long number = FirstDigitRun(fields[1]);
  // Numbers 1 to 36 become indexes 0 to 35, and anything else selects lift 0.
  set.lift = (number == 0 || number > kLifts) ? 0 : int(number - 1);
  // The name ends at its first blank, as at a comma.
  StoreU16Field(set.record.name, fields[2].BeforeFirst(' '));
  const unsigned long area = DigitsValue(fields[3]);
  const unsigned long node = DigitsValue(fields[4]);
  const unsigned long subNode = DigitsValue(fields[5]);
  const unsigned long flags = DigitsValue(fields[6]);
  // Ranges are tested on the wide values, before they are narrowed to a byte: node 260 becomes 1,
  // where a bare cast would give 4.
  set.record.area = area > 15 ? 0 : uint8_t(area);
  set.record.node = (node == 0 || node > 254) ? 1 : uint8_t(node);
  set.record.subNode = subNode > 16 ? 1 : uint8_t(subNode);
  set.record.flags = flags > 255 ? 0 : uint8_t(flags);
}

bool IsLabelLine(const wxString& line) {
  return line.length() > kLabelTagComma && line[0] == 'L' && line[kLabelTagComma] == ',';
}

// `first` is the first floor of the group the line before named (0 before the first
// label line): a later line whose tag names no group reuses it; a first such line
// refuses the file.
bool ParseLabelLine(const wxString& line, int lineNumber, LiftRecord& rec, int& first, TextFormError& error) {
  // For "L1732," the tag is "1732", which matches g = 17 and makes 17 the first floor.
  const wxString tag = line.Mid(1, 4);
  for (int g = 1; g <= kLiftFloors; g += kLabelsPerLine)
    if (tag == wxString::Format("%02d%02d", g, g + kLabelsPerLine - 1)) first = g;
  if (first == 0) {
    error.Set(lineNumber, wxString::Format("\"L%s\" names no group of 16 floors", tag));
    return false;
  }
  const std::vector<wxString> fields = SplitFields(line.Mid(kLabelTagComma + 1));
  // Fewer fields would leave floors of the group without a label, so the line is refused; extra
  // fields are allowed.
  if (fields.size() < size_t(kLabelsPerLine)) {
    error.Set(lineNumber, wxString::Format("the line holds %zu floor labels, not 16", fields.size()));
    return false;
  }
  for (int k = 0; k < kLabelsPerLine; ++k) StoreU16Field(rec.labels[first - 1 + k], fields[k]);
  return true;
}

bool IsUserLine(const wxString& line) {
  return line.length() > kUserTagComma && line[0] == 'U' && line[kUserTagComma] == ',';
}

// Replaces the user's entry by the floors whose labels the line lists.
void ParseUserLine(const wxString& line, int lineNumber, LiftFloorSet& set, LiftFloorImport& result) {
  // The five characters between the U and the comma: "U00007," gives user 7.
  const unsigned long user = DigitsValue(line.Mid(1, kUserTagComma - 1));
  if (!set.floors.HasUser(user)) {
    if (result.skippedUsers++ == 0) result.firstSkippedLine = lineNumber;
    return;
  }
  // Cleared first, so floors the line doesn't list are taken away from the user.
  std::fill_n(set.floors.Entry(user), kFloorEntryBytes, uint8_t(0));
  for (const wxString& field : SplitFields(line.Mid(kUserTagComma + 1))) {
    // The comma after the last label yields an empty field, which would otherwise match the first
    // floor that has an empty label.
    if (field.empty()) continue;
    for (int floor = 1; floor <= kLiftFloors; ++floor) {
      // The comparison is exact, and the search stops at the first match, so a label shared by
      // several floors sets the lowest of them. A label that matches no floor is ignored.
      if (Label(set.record, floor) != field) continue;
      set.floors.Set(user, floor, true);
      break;
    }
  }
}

// Needs at least one line, which the caller ensures by testing the first line's prefix.
bool ParseLiftFloorLines(const std::vector<wxString>& lines, LiftFloorSet& set, LiftFloorImport& result,
                         TextFormError& error) {
  ParseLiftLine(lines[0], set);
  size_t i = 1;
  // Kept across the label lines, so that a line with an unknown tag can fall back on the group
  // before it.
  int group = 0;
  for (int read = 0; read < kLabelLines && i < lines.size(); ++read, ++i) {
    if (!IsLabelLine(lines[i])) {
      // The line that ends the label lines is not used further.
      ++i;
      break;
    }
    if (!ParseLabelLine(lines[i], int(i) + 1, set.record, group, error)) return false;
  }
  for (; i < lines.size(); ++i)
    if (IsUserLine(lines[i])) ParseUserLine(lines[i], int(i) + 1, set, result);
  return true;
}

}  // namespace

bool WriteLiftFloorText(const wxString& path, const LiftFloorSet& set, size_t userCount, TextFormError& error) {
  // ReadLiftFloorText makes the same choice from the extension, so renaming a file between csv and
  // another extension changes how its bytes are decoded.
  TextFormWriter out(path, IsCsvPath(path) ? kAnsiCodePage : TextFormWriter::kUtf8CodePage);
  if (!out.Open(error)) return false;
  WriteLines(out, set, userCount);
  return out.Close(error);
}

bool ReadLiftFloorText(const wxString& path, LiftFloorSet& set, LiftFloorImport& result, TextFormError& error) {
  // Reset here because the parsers only add to the counts.
  result = LiftFloorImport{};
  std::vector<wxString> lines;
  const int codePage = IsCsvPath(path) ? kAnsiCodePage : TextFormWriter::kUtf8CodePage;
  if (!ReadTextFormLinesInCodePage(path, codePage, lines, error)) return false;
  // An empty file gives an empty first line, which matches no prefix and ends in the format error.
  const wxString first = lines.empty() ? wxString() : lines[0];
  if (first.StartsWith("Num")) {
    result.form = LiftFloorForm::kFloorAccess;
    FloorAccessSkipped skipped;
    // No copy is needed here, because this parser changes the table only on success.
    if (!ParseFloorAccessLines(lines, set.floors, skipped, error)) return false;
    result.skippedUsers = skipped.lines;
    result.firstSkippedLine = skipped.firstLine;
    return true;
  }
  if (!first.StartsWith("EANF,") && !first.StartsWith("F,")) {
    error.Set(0, kFloorFormatError);
    return false;
  }
  // Starts from the present set rather than a blank one, so users the file doesn't list keep their
  // floors.
  LiftFloorSet read = set;
  if (!ParseLiftFloorLines(lines, read, result, error)) return false;
  set = std::move(read);
  return true;
}

}  // namespace vigil
