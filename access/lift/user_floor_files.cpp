#include "access/lift/user_floor_files.h"

#include "datastore/files/file_reset.h"
#include "datastore/files/record_file.h"
#include "datastore/files/text_form_reader.h"
#include "datastore/files/text_form_writer.h"
#include "platform/system_error.h"
#include "platform/text_cut.h"

#include <wx/filename.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace vigil {

namespace {

constexpr size_t kTableBytes = kUserFloorTableUsers * kFloorEntryBytes;
constexpr size_t kSelectionBytes = kLiftSlots * 4;
// The ".floor" form of 5000 users with four bytes each.
constexpr size_t kFourByteForm = 80000;
constexpr size_t kFourByteUsers = 5000;
constexpr size_t kNameChars = 31;

bool Fail(TextFormError& error, const wxString& path, int err) {
  error.Set(0, wxString::Format("%s: %s", path, SystemErrorText(err)));
  return false;
}

bool ReadWholeFile(const wxString& path, std::vector<uint8_t>& bytes, TextFormError& error) {
  RecordFile file;
  if (!file.Open(path, RecordFile::kRead)) return Fail(error, path, file.Error());
  const int64_t length = file.Length();
  if (length < 0) return Fail(error, path, file.Error());
  bytes.assign(size_t(length), 0);
  if (length > 0 && !file.ReadAt(0, bytes.data(), bytes.size())) return Fail(error, path, file.Error());
  return true;
}

// The companion is opened for reading and writing, as the editor has always done: one
// that cannot be written (read-only) is not read.
bool ReadSelection(const wxString& path, LiftSelection& selection) {
  uint8_t bytes[kSelectionBytes];
  RecordFile file;
  if (!FileExists(path) || !file.Open(path, RecordFile::kReadWrite) || file.Length() < int64_t(kSelectionBytes) ||
      !file.ReadAt(0, bytes, sizeof bytes))
    return false;
  for (int slot = 0; slot < kLiftSlots; ++slot) {
    const uint8_t* v = bytes + 4 * slot;
    const int32_t value = int32_t(uint32_t(v[0]) | uint32_t(v[1]) << 8 | uint32_t(v[2]) << 16 | uint32_t(v[3]) << 24);
    selection[size_t(slot)] = (value < 0 || value > kLiftSlots) ? 0 : value;
  }
  return true;
}

wxString DefaultLiftName(int lift) { return wxString::Format("Lift%02d", lift); }
wxString DefaultFloorName(int floor) { return wxString::Format("Floor%02d", floor); }

// The list written holds the lift names in the form "Lift % 02d" ("Lift  1"), while the
// names taken in memory are "Lift01" to "Lift36". A list that is there (`length` bytes,
// or -1 when missing) is kept aside and the operator told before the default list
// replaces it whole: the names typed in it are never lost in silence.
bool WriteDefaultNameList(const wxString& path, int64_t length, LiftFloorNames& names, TextFormError& error) {
  std::string text;
  for (int lift = 1; lift <= kLiftSlots; ++lift) {
    names.lifts[size_t(lift - 1)] = DefaultLiftName(lift);
    text += wxString::Format("Lift % 02d\r\n", lift).ToStdString();
  }
  for (int floor = 1; floor <= kLiftFloors; ++floor) {
    names.floors[size_t(floor - 1)] = DefaultFloorName(floor);
    text += names.floors[size_t(floor - 1)].ToStdString() + "\r\n";
  }
  int err = 0;
  if (!KeepAsideAndReset(path, length, text.data(), text.size(), "every lift and floor takes its default name", err))
    return Fail(error, path, err);
  return true;
}

}  // namespace

wxString LiftSelectionPath(const wxString& floorPath) {
  wxFileName name(floorPath);
  name.SetExt("FlSel");
  return name.GetFullPath();
}

bool SaveUserFloorFile(const wxString& path, const FloorTable& table, const LiftSelection& selection,
                       TextFormError& error) {
  if (const int failed = ReplaceFileContent(path, table.Bytes().data(), kTableBytes))
    return Fail(error, path, failed);
  uint8_t bytes[kSelectionBytes];
  for (int slot = 0; slot < kLiftSlots; ++slot) {
    const uint32_t v = uint32_t(selection[size_t(slot)]);
    for (int b = 0; b < 4; ++b) bytes[4 * slot + b] = uint8_t(v >> (8 * b));
  }
  const wxString selPath = LiftSelectionPath(path);
  if (const int failed = ReplaceFileContent(selPath, bytes, sizeof bytes)) return Fail(error, selPath, failed);
  return true;
}

bool LoadUserFloorFile(const wxString& path, FloorTable& table, LiftSelection& selection, TextFormError& error) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes, error)) return false;
  const size_t length = bytes.size();
  if (length != kFourByteForm && length != 40000 && length != 120000 && length != 131072 && length != kTableBytes) {
    error.Set(0, wxString::Format("%s: %zu bytes is no length of a user floor file", path, length));
    return false;
  }
  table.Clear();
  if (length == kFourByteForm) {
    for (size_t user = 0; user < kFourByteUsers; ++user) std::copy_n(&bytes[4 * user], 4, table.Entry(user));
  } else {
    std::copy(bytes.begin(), bytes.end(), table.Bytes().begin());
  }
  ReadSelection(LiftSelectionPath(path), selection);
  return true;
}

wxString FloorFilesStem(const wxString& dataDir, bool forwarded, int node, int firstSlotSelection) {
  return dataDir + (forwarded ? wxString::Format("FloorBypass%03d_%03d", node, firstSlotSelection)
                              : wxString::Format("FloorDir%03d", node));
}

bool LoadFloorNameList(const wxString& path, LiftFloorNames& names, TextFormError& error) {
  std::vector<wxString> lines;
  // A list that exists but cannot be read is told and left as it is, in the file and in
  // memory: only a missing or short list takes the defaults.
  const bool there = FileExists(path);
  if (there && !ReadTextFormLinesInCodePage(path, TextFormWriter::kUtf8CodePage, lines, error)) {
    error.Set(0, wxString::Format("The lift and floor names cannot be read from %s (%s); the names are left "
                                  "as they were.",
                                  path, error.Describe()));
    return false;
  }
  const size_t wanted = size_t(kLiftSlots + kLiftFloors);
  const bool whole = lines.size() >= wanted &&
                     std::none_of(lines.begin(), lines.begin() + wanted, [](const wxString& l) { return l.empty(); });
  if (!whole) {
    const int64_t length = there ? FileLength(path) : -1;
    if (there && length < 0) return Fail(error, path, errno);
    return WriteDefaultNameList(path, length, names, error);
  }
  for (size_t i = 0; i < size_t(kLiftSlots); ++i) names.lifts[i] = CutToUtf16Units(lines[i], kNameChars);
  for (size_t i = 0; i < size_t(kLiftFloors); ++i) names.floors[i] = CutToUtf16Units(lines[kLiftSlots + i], kNameChars);
  return true;
}

bool LoadControllerFloorFile(const wxString& path, FloorTable& table, TextFormError& error) {
  table.Clear();
  const int64_t length = FileExists(path) ? FileLength(path) : 0;
  if (length < 0) return Fail(error, path, errno);
  if (size_t(length) == kTableBytes) return true;
  const size_t readBytes = length == 40000 ? 40000 : (length == 120000 || length == 131072) ? 120000 : 0;
  int err = 0;
  if (readBytes > 0) {
    RecordFile file;
    if (!file.Open(path, RecordFile::kRead) || !file.ReadAt(0, table.Bytes().data(), readBytes))
      return Fail(error, path, file.Error());
  } else if (length > 0) {
    // No known layout: kept aside and named, then the empty table.
    if (!KeepAsideAndReset(path, length, table.Bytes().data(), kTableBytes, "the floor table starts empty", err))
      return Fail(error, path, err);
    return true;
  }
  err = ReplaceFileContent(path, table.Bytes().data(), kTableBytes);
  if (err != 0) return Fail(error, path, err);
  return true;
}

}  // namespace vigil
