/*
 * Converts door groups to and from a line-based text form. Export writes the shown record as group
 * 0 and then the stored groups, each as a header line followed, when it has doors, by area lines
 * and door lines. Import reads all lines first, and ParseGroups() feeds them to DoorGroupParser,
 * which gathers one group at a time and hands it over in Finish(). The store is written only after
 * parsing, so an unusable first line changes nothing, while a bad later line keeps the groups
 * completed before it.
 */
#include "access/doorgroup/door_group_text.h"

#include "datastore/files/record_file.h"
#include "datastore/files/text_form_reader.h"
#include "datastore/files/text_form_writer.h"
#include "platform/system_error.h"

#include <algorithm>
#include <optional>

namespace vigil {

namespace {

constexpr int kAreas = CClientRecordStore::kDoorAreas;
constexpr int kDoors = 256;
constexpr int kDoorsPerLine = 32;
constexpr size_t kAreaBytes = 32;
// Door marks start at this character of a door line.
constexpr size_t kFirstMarkChar = 4;
// The area number of an area line follows ";Area,".
constexpr size_t kAreaNumberChar = 6;

bool HasDoors(const AreaDoorGroupRecord& rec) {
  return std::any_of(std::begin(rec.doorBits), std::end(rec.doorBits), [](uint8_t b) { return b != 0; });
}

void WriteGroup(TextFormWriter& out, int group, const AreaDoorGroupRecord& rec, const AreaNames& areaNames) {
  // The link field is the whole byte, holiday flag included: link 5 with the flag set is written
  // as 133.
  out.WriteLine(wxString::Format("#DoorGroup,%03d,Link,%03d,Level,%03d", group, int(rec.linkHoliday),
                                 int(rec.level)));
  // A group without doors is a header alone. Finish() passes over such a group, so an import
  // leaves its stored record as it is.
  if (!HasDoors(rec)) return;
  for (int area = 0; area < kAreas; ++area) {
    out.WriteLine(wxString::Format(";Area,%02d:%s", area, areaNames[size_t(area)]));
    // Eight lines of 32 doors make up an area.
    for (int first = 0; first < kDoors; first += kDoorsPerLine) {
      // Three digits and a colon fill characters 0 to 3, which is why the marks begin at
      // kFirstMarkChar.
      wxString line = wxString::Format("%03d:", first);
      for (int door = first; door < first + kDoorsPerLine; ++door) {
        const bool member = (rec.doorBits[size_t(area) * kAreaBytes + size_t(door >> 3)] >> (door & 7)) & 1;
        line += member ? "Y," : "x,";
      }
      out.WriteLine(line);
    }
  }
}

bool IsDigit(wxUniChar c) { return c >= '0' && c <= '9'; }

// A decimal number as "%d" reads it: blanks, a sign, digits.
std::optional<long> NumberAt(const wxString& line, size_t pos) {
  while (pos < line.length() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  const size_t start = pos;
  if (pos < line.length() && (line[pos] == '-' || line[pos] == '+')) ++pos;
  // Nine digits at most are taken, so the value fits a 32-bit long. A sign without digits gives no
  // number.
  const size_t digits = pos;
  while (pos < line.length() && pos - digits < 9 && IsDigit(line[pos])) ++pos;
  long value = 0;
  if (pos == digits || !line.Mid(start, pos - start).ToLong(&value)) return std::nullopt;
  return value;
}

// Position after the `count`-th comma from `pos`, or npos.
size_t AfterCommas(const wxString& line, size_t pos, int count) {
  // In "#DoorGroup,005,Link,133,Level,010" one comma from 0 leads to "005", and two more from
  // there lead to "133".
  for (int i = 0; i < count; ++i) {
    const size_t comma = line.find(',', pos);
    if (comma == wxString::npos) return wxString::npos;
    pos = comma + 1;
  }
  return pos;
}

// Collects the group being read in m_current. Header() opens it, area and door lines fill it, and
// Finish() closes it; the caller must call Finish() before the next header and at the end of the
// text, or the last group is lost.
class DoorGroupParser {
 public:
  explicit DoorGroupParser(std::vector<ImportedDoorGroup>& groups) : m_groups(groups) {}

  bool Header(const wxString& line, int lineNumber, TextFormError& error) {
    size_t pos = AfterCommas(line, 0, 1);
    const auto group = pos == wxString::npos ? std::nullopt : NumberAt(line, pos);
    // Once one number is missing, pos becomes npos and the later fields come out empty too, so the
    // test of level covers all three.
    pos = group ? AfterCommas(line, pos, 2) : wxString::npos;
    const auto link = pos == wxString::npos ? std::nullopt : NumberAt(line, pos);
    pos = link ? AfterCommas(line, pos, 2) : wxString::npos;
    const auto level = pos == wxString::npos ? std::nullopt : NumberAt(line, pos);
    if (!level) {
      error.Set(lineNumber, "the header is not \"#DoorGroup,group,Link,link,Level,level\"");
      return false;
    }
    // Links up to 255 pass because the field carries the holiday flag in its top bit.
    if (*link < 0 || *link > 255 || *level < 0 || *level > 255) {
      error.Set(lineNumber, wxString::Format("link %ld or level %ld is outside 0 to 255", *link, *level));
      return false;
    }
    // Starting from a fresh group keeps doors of the previous one from carrying over, since
    // DoorLine() only adds bits.
    m_current = ImportedDoorGroup{};
    // Numbers outside 1 to 255 become 0. Their lines are still checked, but Finish() drops the
    // group; this includes the exported group 0.
    m_current.group = *group >= 1 && *group < kDoorGroupCount ? unsigned(*group) : 0;
    m_current.record.linkHoliday = uint8_t(*link);
    m_current.record.level = uint8_t(*level);
    m_hasAreas = false;
    m_area = 0;
    m_open = true;
    return true;
  }

  bool AreaLine(const wxString& line, int lineNumber, TextFormError& error) {
    // Reading stops at the colon, so the area name in the file is ignored.
    const auto area = NumberAt(line, kAreaNumberChar);
    if (!area || *area < 0 || *area >= kAreas) {
      error.Set(lineNumber, area ? wxString::Format("area %ld is outside 0 to 15", *area)
                                 : wxString("the area line has no area number"));
      return false;
    }
    m_area = int(*area);
    m_hasAreas = true;
    return true;
  }

  bool DoorLine(const wxString& line, int lineNumber, TextFormError& error) {
    const auto first = NumberAt(line, 0);
    if (!first || *first < 0 || *first >= kDoors) {
      error.Set(lineNumber, first ? wxString::Format("door %ld is outside 0 to 255", *first)
                                  : wxString("the door line has no door number"));
      return false;
    }
    long door = *first;
    // The 32 bytes of the area named by the last area line.
    uint8_t* bits = m_current.record.doorBits + size_t(m_area) * kAreaBytes;
    for (size_t i = kFirstMarkChar; i < line.length(); ++i) {
      const wxUniChar c = line[i];
      // Commas and other characters are passed over without counting as a door. "032:Y,x,Y," sets
      // doors 32 and 34, bits 0 and 2 of byte 4.
      if (c != 'Y' && c != 'x') continue;
      // Tested at a mark only, so the comma after door 255 does no harm. A line starting at 250
      // has room for six marks, and a seventh is refused.
      if (door >= kDoors) {
        error.Set(lineNumber, "the line marks doors beyond door 255");
        return false;
      }
      if (c == 'Y') bits[door >> 3] |= uint8_t(1u << (door & 7));
      ++door;
    }
    return true;
  }

  // Keeps the group read so far when the import stores it.
  void Finish() {
    // A group is kept only if it had an area line and a usable number. Clearing m_open makes a
    // second call add nothing.
    if (m_open && m_hasAreas && m_current.group != 0) m_groups.push_back(m_current);
    m_open = false;
  }

 private:
  std::vector<ImportedDoorGroup>& m_groups;
  ImportedDoorGroup m_current;
  bool m_open = false;
  bool m_hasAreas = false;
  int m_area = 0;
};

// Errors in the first line go to error and fail the import. Errors further down go to stoppedAt
// and still return true, so that the groups finished earlier are stored.
bool ParseGroups(const std::vector<wxString>& lines, std::vector<ImportedDoorGroup>& groups,
                 TextFormError& stoppedAt, TextFormError& error) {
  // An empty file or an empty first line ends the import before it began.
  if (lines.empty() || lines[0].empty()) return true;
  wxString header = lines[0];
  // A first line that lacks its leading "#Do" is completed and then read as usual.
  if (header.StartsWith("orGroup,")) header = "#Do" + header;
  if (!header.Contains("#DoorGroup,")) {
    error.Set(1, "Unknow File Format !");
    return false;
  }
  DoorGroupParser parser(groups);
  if (!parser.Header(header, 1, error)) return false;
  for (size_t i = 1; i < lines.size(); ++i) {
    const wxString& line = lines[i];
    const int lineNumber = int(i) + 1;
    // An empty line ends the groups.
    if (line.empty()) break;
    bool ok = true;
    if (line[0] == '#') {
      // The group before a header is complete, whether or not the header parses.
      parser.Finish();
      ok = parser.Header(line, lineNumber, stoppedAt);
    } else if (line[0] == ';') {
      ok = parser.AreaLine(line, lineNumber, stoppedAt);
    } else {
      ok = parser.DoorLine(line, lineNumber, stoppedAt);
    }
    // The group this line stands in is incomplete and is not kept.
    if (!ok) return true;
  }
  parser.Finish();
  return true;
}

}  // namespace

bool ExportDoorGroupText(CClientRecordStore& store, ZOdbcConnection& conn, const wxString& path,
                         const AreaDoorGroupRecord& shown, const AreaNames& areaNames,
                         TextFormError& error) {
  TextFormWriter out(path);
  if (!out.Open(error)) return false;
  WriteGroup(out, 0, shown, areaNames);
  for (unsigned group = 1; group < unsigned(kDoorGroupCount); ++group) {
    // A copy is taken, so the record written does not depend on what the store does with its own
    // afterwards.
    const AreaDoorGroupRecord rec = *store.GetAreaDoorGroup(conn, group);
    if (store.AreaDoorGroupNumber() != int(group)) {
      // The store has reported why the group could not be read; the file stays as it was.
      out.Abandon();
      error.Set(0, wxString::Format("Door group %u could not be read; the export is incomplete.", group));
      return false;
    }
    WriteGroup(out, int(group), rec, areaNames);
  }
  // The export counts as done only if closing the file succeeds as well.
  return out.Close(error);
}

const char kDoorGroupFileNotOpened[] = "Cannot open Door Group file !";

bool ReadDoorGroupText(const wxString& path, std::vector<ImportedDoorGroup>& groups, TextFormError& stoppedAt,
                       TextFormError& error) {
  groups.clear();
  stoppedAt = TextFormError{};
  // The file is opened here only to tell one that cannot be opened from one that cannot be read:
  // the editor recognises this message and then leaves its form alone.
  RecordFile file;
  if (!file.Open(path, RecordFile::kRead)) {
    error.Set(0, wxString(kDoorGroupFileNotOpened) + "\n" + wxString::Format("%s: %s", path, SystemErrorText(file.Error())));
    return false;
  }
  file.Close();
  std::vector<wxString> lines;
  if (!ReadTextFormLines(path, lines, error)) return false;
  if (ParseGroups(lines, groups, stoppedAt, error)) return true;
  groups.clear();
  return false;
}

bool ImportDoorGroupText(CClientRecordStore& store, ZOdbcConnection& conn, const wxString& path,
                         TextFormError& stoppedAt, TextFormError& error) {
  // A group that occurs twice in the file is written twice, in file order, so the later one
  // replaces the earlier.
  std::vector<ImportedDoorGroup> groups;
  if (!ReadDoorGroupText(path, groups, stoppedAt, error)) return false;
  // Each group is stored in turn; a group the store refuses is told by the store itself,
  // and the import goes on with the next.
  for (const ImportedDoorGroup& g : groups) store.WriteAreaDoorGroup(conn, g.group, g.record);
  store.ForgetAreaDoorGroup();
  return true;
}

}  // namespace vigil
