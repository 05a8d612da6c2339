/*
 * Converts the punch-export parameters to and from one fixed-size binary record and moves that
 * record to and from disk. Saving encodes the whole record in memory before the file is touched.
 * Loading reads the bytes, then decodes them into a copy that replaces the caller's parameters
 * only at the end. Encoder and decoder share one table of offsets and one key order, so a change
 * to a field has to be made in both.
 */
#include "attendance/export/att_parameter_file.h"

#include "datastore/files/record_file.h"
#include "platform/codepage.h"
#include "platform/system_error.h"
#include "platform/utf16_field.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vigil {

namespace {

// The order of the function-key texts in the file, as indexes of punchSymbols.
constexpr int kFileKeyOrder[8] = {0, 1, 4, 5, 6, 7, 2, 3};

// Byte offsets of the fields; a text with room for n characters takes 2n bytes. The week table at
// 288 has 30 characters, so the next text starts at 288 + 60 = 348. The encoding at 2152 is the
// last integer and ends at 2156, the file size. The key texts end at 48 + 8 * 24 = 240, and the
// bytes from there to 288 belong to no field.
constexpr size_t kKeyTexts = 48, kWeekTable = 288, kLeading = 348, kFalling = 408, kUserStr = 468,
                 kFileName = 768, kFilePath = 1268, kFixFileName = 1768, kFixFilePath = 1772,
                 kCheckSymbol = 1776, kSymbol = 1780, kFileHead = 1840, kCheckRowNum = 1900,
                 kSortUser = 1904, kAutoText = 1908, kAutoTextTime = 1912, kImmText = 1916,
                 kNoYear = 1920, kOnlyLatch = 1924, kFileYYYYMM = 1928, kCheckDepartment = 1932,
                 kCheckReader = 1936, kSelReader = 1940, kLunch = 1976, kSelDepartment = 2024,
                 kRecordOrder = 2028, kAutoTextRep = 2108, kAutoTextTimeRep = 2112, kDoorIndex = 2116,
                 kEncoding = 2152;
constexpr size_t kFolderChars = 100;  // at most 99 characters of the 250 are used

// Reads and writes the record's fields in place.
class Record {
 public:
  // Keeps a reference only: the string must outlive the Record and be long enough for each offset
  // used, as no method checks the range.
  explicit Record(std::string& bytes) : m_bytes(bytes) {}

  // Stores the lowest byte first whatever the machine's own byte order: 2026 (0x07EA) becomes EA
  // 07 00 00. The unsigned copy keeps the bits of negative values, so -1 becomes FF FF FF FF.
  void PutInt(size_t at, int value) {
    const uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) m_bytes[at + i] = static_cast<char>(v >> (8 * i));
  }
  int GetInt(size_t at) const {
    uint32_t v = 0;
    // Starts at the highest byte, so each shift makes room for the next lower one. Without the
    // cast to uint8_t a byte above 0x7F could be sign-extended and set the bits above it.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(m_bytes[at + i]);
    return static_cast<int>(v);
  }
  // `chars` characters of room, one of them for the zero.
  void PutText(size_t at, size_t chars, const wxString& text) {
    std::u16string units = ToU16(text);
    units.resize(U16FittingLength(units, chars - 1));
    // Fills the whole field, with zeros after the text, so a shorter text leaves nothing of
    // earlier content behind it.
    for (size_t i = 0; i < chars; ++i) {
      const char16_t c = i < units.size() ? units[i] : u'\0';
      m_bytes[at + 2 * i] = static_cast<char>(c & 0xFF);
      m_bytes[at + 2 * i + 1] = static_cast<char>(c >> 8);
    }
  }
  wxString GetText(size_t at, size_t chars) const {
    // Never reads past the field: a text without a closing zero is taken at the field's full
    // length.
    std::u16string units = Utf16FromLeBytes(m_bytes.data() + at, chars * 2);
    const size_t end = units.find(u'\0');
    if (end != std::u16string::npos) units.resize(end);
    return FromU16(units);
  }

 private:
  std::string& m_bytes;
};

}  // namespace

std::string EncodeAttParameters(const AttParameters& params) {
  const AttendanceSettings& s = params.settings;
  // Starting from zeros gives the bytes between the fields a fixed value, so equal parameters give
  // equal files.
  std::string bytes(kAttFileSize, '\0');
  Record r(bytes);
  const int head[12] = {s.yearStr, s.yearEnd, s.monthStr, s.monthEnd, s.dayStr,   s.dayEnd,
                        s.yymmdd,  s.hhmm,    s.gregorian, s.nodeCode, s.itemSpace, s.wgFormat};
  for (size_t i = 0; i < 12; ++i) r.PutInt(4 * i, head[i]);
  // The file keeps the key texts in another order than the settings: its third text, at 48 + 2 *
  // 24 = 96, is punchSymbols[4], and its seventh is punchSymbols[2]. The decoder uses the same
  // table on the receiving side, which restores the order.
  for (size_t i = 0; i < 8; ++i) r.PutText(kKeyTexts + 24 * i, 12, s.punchSymbols[kFileKeyOrder[i]]);
  r.PutText(kWeekTable, 30, s.weekTable);
  r.PutText(kLeading, 30, s.leadingStr);
  r.PutText(kFalling, 30, s.fallingStr);
  for (size_t i = 0; i < 5; ++i) r.PutText(kUserStr + 60 * i, 30, s.userStr[i]);
  r.PutText(kFileName, 250, s.fileName);
  r.PutText(kFilePath, kFolderChars, s.filePath);
  r.PutInt(kFixFileName, s.fixFileName);
  r.PutInt(kFixFilePath, s.fixFilePath);
  r.PutInt(kCheckSymbol, s.checkSymbol);
  r.PutText(kSymbol, 30, s.symbol);
  r.PutText(kFileHead, 30, s.fileHead);
  r.PutInt(kCheckRowNum, s.checkRowNum);
  r.PutInt(kSortUser, s.checkSortUser);
  r.PutInt(kAutoText, s.checkAutoText);
  r.PutInt(kAutoTextTime, s.autoTextTime);
  r.PutInt(kImmText, s.checkImmText);
  r.PutInt(kNoYear, s.checkNoYear);
  r.PutInt(kOnlyLatch, s.checkOnlyLatch);
  r.PutInt(kFileYYYYMM, s.checkFileYYYYMM);
  r.PutInt(kCheckDepartment, s.checkDepartment);
  r.PutInt(kCheckReader, s.checkReader);
  for (size_t i = 0; i < 9; ++i) r.PutInt(kSelReader + 4 * i, s.selReader[i]);
  for (size_t i = 0; i < 6; ++i) {
    // Start and stop of a segment lie side by side, 8 bytes a pair: the second segment starts at
    // 1984 and stops at 1988.
    r.PutInt(kLunch + 8 * i, s.lunchStart[i]);
    r.PutInt(kLunch + 8 * i + 4, s.lunchStop[i]);
  }
  r.PutInt(kSelDepartment, s.selDepartment);
  for (size_t i = 0; i < 10; ++i) r.PutInt(kRecordOrder + 4 * i, s.recordOrder[i]);
  r.PutInt(kAutoTextRep, s.checkAutoTextRep);
  r.PutInt(kAutoTextTimeRep, s.autoTextTimeRep);
  for (size_t i = 0; i < 9; ++i) r.PutInt(kDoorIndex + 4 * i, params.doorIndex[i]);
  r.PutInt(kEncoding, s.ansiUtf8);
  return bytes;
}

bool DecodeAttParameters(const std::string& input, AttParameters& params, wxString& error) {
  if (input.size() != kAttFileSize && input.size() != kOldAttFileSize) {
    error = wxString::Format("The file holds %zu bytes; a parameter file holds %zu (or %zu in the older form).",
                             input.size(), kAttFileSize, kOldAttFileSize);
    return false;
  }
  std::string bytes = input;
  // Pads the older form with four zeros so that every offset lies inside the string. Those zeros
  // are no stored encoding, which is why the encoding is taken below only from an input of full
  // size.
  bytes.resize(kAttFileSize, '\0');
  Record r(bytes);
  // Works on a copy of the caller's values, so a field the record lacks keeps the value it had.
  AttParameters loaded = params;
  AttendanceSettings& s = loaded.settings;
  int* head[12] = {&s.yearStr, &s.yearEnd, &s.monthStr, &s.monthEnd, &s.dayStr,   &s.dayEnd,
                   &s.yymmdd,  &s.hhmm,    &s.gregorian, &s.nodeCode, &s.itemSpace, &s.wgFormat};
  for (size_t i = 0; i < 12; ++i) *head[i] = r.GetInt(4 * i);
  for (size_t i = 0; i < 8; ++i) s.punchSymbols[kFileKeyOrder[i]] = r.GetText(kKeyTexts + 24 * i, 12);
  s.weekTable = r.GetText(kWeekTable, 30);
  s.leadingStr = r.GetText(kLeading, 30);
  s.fallingStr = r.GetText(kFalling, 30);
  for (size_t i = 0; i < 5; ++i) s.userStr[i] = r.GetText(kUserStr + 60 * i, 30);
  s.fileName = r.GetText(kFileName, 250);
  s.filePath = r.GetText(kFilePath, kFolderChars);
  s.fixFileName = r.GetInt(kFixFileName);
  s.fixFilePath = r.GetInt(kFixFilePath);
  s.checkSymbol = r.GetInt(kCheckSymbol);
  s.symbol = r.GetText(kSymbol, 30);
  s.fileHead = r.GetText(kFileHead, 30);
  s.checkRowNum = r.GetInt(kCheckRowNum);
  s.checkSortUser = r.GetInt(kSortUser);
  s.checkAutoText = r.GetInt(kAutoText);
  s.autoTextTime = r.GetInt(kAutoTextTime);
  s.checkImmText = r.GetInt(kImmText);
  s.checkNoYear = r.GetInt(kNoYear);
  s.checkOnlyLatch = r.GetInt(kOnlyLatch);
  s.checkFileYYYYMM = r.GetInt(kFileYYYYMM);
  s.checkDepartment = r.GetInt(kCheckDepartment);
  s.checkReader = r.GetInt(kCheckReader);
  for (size_t i = 0; i < 9; ++i) s.selReader[i] = r.GetInt(kSelReader + 4 * i);
  for (size_t i = 0; i < 6; ++i) {
    s.lunchStart[i] = r.GetInt(kLunch + 8 * i);
    s.lunchStop[i] = r.GetInt(kLunch + 8 * i + 4);
  }
  s.selDepartment = r.GetInt(kSelDepartment);
  for (size_t i = 0; i < 10; ++i) s.recordOrder[i] = r.GetInt(kRecordOrder + 4 * i);
  s.checkAutoTextRep = r.GetInt(kAutoTextRep);
  s.autoTextTimeRep = r.GetInt(kAutoTextTimeRep);
  for (size_t i = 0; i < 9; ++i) loaded.doorIndex[i] = r.GetInt(kDoorIndex + 4 * i);
  if (input.size() == kAttFileSize) s.ansiUtf8 = r.GetInt(kEncoding);
  params = loaded;
  return true;
}

bool SaveAttParameterFile(const wxString& path, const AttParameters& params, wxString& error) {
  const std::string bytes = EncodeAttParameters(params);
  // A file that may not be written is refused as it is; the new content replaces it
  // only once all of it is written.
  if (const int failed = ReplaceFileContent(path, bytes.data(), bytes.size())) {
    error = path + ": " + SystemErrorText(failed);
    return false;
  }
  return true;
}

bool LoadAttParameterFile(const wxString& path, AttParameters& params, wxString& error) {
  const int fd = ::open(path.fn_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = path + ": " + SystemErrorText(errno);
    return false;
  }
  // One byte more than the current form, so a longer file is seen as such.
  std::string bytes(kAttFileSize + 1, '\0');
  // A read may deliver fewer bytes than asked for, so the loop collects them until the file ends
  // or the buffer is full. A signal that interrupts a read only repeats it. A file of 5000 bytes
  // stops at 2157, a length the decoder refuses.
  size_t done = 0;
  for (;;) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // The text is made before the file is closed, because close may change errno.
      error = path + ": " + SystemErrorText(errno);
      ::close(fd);
      return false;
    }
    if (n == 0 || (done += static_cast<size_t>(n)) == bytes.size()) break;
  }
  ::close(fd);
  bytes.resize(done);
  if (!DecodeAttParameters(bytes, params, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace vigil
