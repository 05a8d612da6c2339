#pragma once
// The names of an I/O controller and of its inputs and outputs: the file
// "Ctl%02d_%04d.dat" (area, node) in the data folder, 33 entries of 22 UTF-16LE units,
// each a zero-terminated text. Entry 0 is the controller, 1 to 16 the inputs DI 1 to 16,
// 17 to 32 the outputs DO 1 to 16. An older form holds 33 entries of 22 bytes in the
// legacy code page; it is converted when read.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace vigil {

constexpr int kIoNameEntries = 33;
constexpr int kIoNameUnits = 22;
constexpr int kIoNameTypedChars = 19;  // characters a field gives its entry
constexpr int kIoNameController = 0;
constexpr int kIoNameFirstInput = 1;
constexpr int kIoNameFirstOutput = 17;

struct IoNamesRecord {
  char16_t entry[kIoNameEntries][kIoNameUnits];
};
static_assert(sizeof(IoNamesRecord) == 1452, "the names file holds 1,452 bytes");
constexpr size_t kIoNamesOldFileSize = kIoNameEntries * kIoNameUnits;  // 726

// "Ctl%02d_%04d.dat".
wxString IoNamesFileName(int area, int node);

// Reads the file of `area` and `node` in `dataFolder` (which ends in "/"), creating it:
// a 1,452-byte file is taken as it is; the older 726-byte form is converted (each entry
// bounded to 21 characters) and the file rewritten in the new form; a file of any other
// length (a new one too) becomes 1,452 zero bytes. False with `error` set when the file
// cannot be opened, read or written; `record` is then zeroed.
bool LoadIoNames(const wxString& dataFolder, int area, int node, IoNamesRecord& record,
                 wxString& error);

// Writes the record as the whole file (created when missing). False with `error` set;
// the file then keeps what it held.
bool SaveIoNames(const wxString& dataFolder, int area, int node, const IoNamesRecord& record,
                 wxString& error);

// The text of an entry (up to its terminator).
std::u16string IoName(const IoNamesRecord& record, int entry);
// Stores the first 19 characters of `text` and a terminator in the entry; the units
// after the terminator keep what they held.
void SetIoName(IoNamesRecord& record, int entry, std::u16string_view text);

}  // namespace vigil
