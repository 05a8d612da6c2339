/*
 * Keeps two database logins in memory as plain text and on disk as one scrambled block of fixed
 * size. The constructor starts from the default logins and replaces them only after a complete
 * block has been read. SetLogin changes memory alone; nothing typed reaches the file before
 * SaveLogins.
 */
#include "datastore/record_db_login.h"

#include "datastore/files/file_reset.h"
#include "datastore/files/record_file.h"
#include "platform/system_error.h"
#include "platform/text_cut.h"
#include "platform/utf16_field.h"

#include <cstring>

namespace vigil {

namespace {

// The program's fixed scrambling table; existing login files depend on it.
constexpr uint8_t kScrambleTable[97] = {
    0x5A, 0xC3, 0x17, 0x8E, 0x29, 0xF4, 0x60, 0xB1, 0x0D, 0x93, 0x4E, 0xD7, 0x72, 0x1B, 0xA8,
    0x35, 0xEC, 0x46, 0x9F, 0x03, 0x6B, 0xD2, 0x58, 0xBE, 0x21, 0x84, 0xF9, 0x3C, 0x67, 0xAD,
    0x10, 0xC8, 0x5F, 0x92, 0x2E, 0xE5, 0x79, 0x0A, 0xB6, 0x43, 0xDB, 0x6E, 0x14, 0x87, 0xFA,
    0x31, 0x9C, 0x55, 0xC0, 0x28, 0x7D, 0xE1, 0x0F, 0xA3, 0x4A, 0xB9, 0x62, 0xD5, 0x1E, 0x8B,
    0xF0, 0x37, 0x99, 0x4C, 0xC6, 0x23, 0x7A, 0xEE, 0x05, 0xB3, 0x58, 0x91, 0x2A, 0xDF, 0x64,
    0x1C, 0xA6, 0x3F, 0xE8, 0x70, 0x0B, 0xC5, 0x52, 0x9D, 0x26, 0xF7, 0x49, 0xB0, 0x6D, 0x13,
    0x8C, 0xD9, 0x36, 0xAF, 0x41, 0xE2, 0x7E};

}  // namespace

void CDbLoginStore::Scramble(uint8_t* bytes, size_t size) {
  // XOR with the same table undoes itself, so one routine serves both directions. The table
  // repeats after 97 bytes (byte 100 uses entry 3), so a buffer has to start at the block's first
  // byte to be readable again.
  for (size_t i = 0; i < size; ++i) bytes[i] ^= kScrambleTable[i % sizeof kScrambleTable];
}

CDbLoginStore::CDbLoginStore(const wxString& path) : m_path(path) {
  // Has to come first: each early return below leaves these defaults as the logins in use.
  SetDefaults();
  const int64_t length = FileLength(path);
  if (length > 0 && length != int64_t(kFileSize)) {
    // Another length (an empty file is the one an earlier opening made): kept aside, a
    // private copy, and named, then the default logins, so that what is saved later is
    // read at the next opening.
    uint8_t defaults[kFileSize];
    // A copy is scrambled, since m_block has to stay readable for the getters.
    std::memcpy(defaults, &m_block, sizeof defaults);
    Scramble(defaults, sizeof defaults);
    KeepAsideAndReset(path, length,
                      {kFileSize, "the default logins take its place",
                       [&] {
                         RecordFile reset;
                         // SetLength cuts a longer file down to the block; with its old tail left
                         // on, the next opening would land in this branch again.
                         if (reset.Open(path, RecordFile::kReadWrite, /*secret=*/true) &&
                             reset.WriteAt(0, defaults, sizeof defaults) && reset.SetLength(kFileSize) && reset.Close())
                           return 0;
                         return reset.Error();
                       },
                       /*secret=*/true});
    return;
  }
  RecordFile file;
  if (!file.Open(path, RecordFile::kReadWriteCreate, /*secret=*/true)) return;
  // A file just created is empty and ends here, so the defaults stay in memory and are not written
  // yet.
  if (file.Length() != int64_t(kFileSize)) return;
  uint8_t bytes[kFileSize];
  // Read into a local buffer, so that a failed read cannot leave half a block over the defaults.
  if (!file.ReadAt(0, bytes, sizeof bytes)) return;
  Scramble(bytes, sizeof bytes);
  std::memcpy(&m_block, bytes, sizeof bytes);
}

void CDbLoginStore::SetDefaults() {
  std::memset(&m_block, 0, sizeof m_block);
  StoreU16Field(m_block.user[0], "root");
  StoreU16Field(m_block.password[0], "quorv");
  StoreU16Field(m_block.user[1], wxString::Format("vigil%d", 1));
  StoreU16Field(m_block.password[1], wxString::Format("vigil%d!", 1));
}

// The mask keeps the index inside the two logins whatever the slot number: 2 reads login 0 and 3
// reads login 1.
wxString CDbLoginStore::GetUser(int slot) const { return LoadU16Field(m_block.user[slot & 1]); }

wxString CDbLoginStore::GetPassword(int slot) const {
  return LoadU16Field(m_block.password[slot & 1]);
}

void CDbLoginStore::SetLogin(int slot, const wxString& user, const wxString& password) {
  // The cut to 29 units leaves room for a terminator in the field of 32.
  StoreU16Field(m_block.user[slot & 1], CutToUtf16Units(user, kMaxTyped));
  StoreU16Field(m_block.password[slot & 1], CutToUtf16Units(password, kMaxTyped));
}

bool CDbLoginStore::SaveLogins() {
  RecordFile file;
  if (!file.Open(m_path, RecordFile::kReadWriteCreate, /*secret=*/true)) {
    ShowSystemErrorMessage(file.Error(), "Open ODBC User File");
    return false;
  }
  uint8_t bytes[kFileSize];
  std::memcpy(bytes, &m_block, sizeof bytes);
  Scramble(bytes, sizeof bytes);
  // Close counts as part of the save: an error that shows up only there also gives false.
  if (!file.WriteAt(0, bytes, sizeof bytes) || !file.Close()) {
    ShowSystemErrorMessage(file.Error(), "Open ODBC User File");
    return false;
  }
  return true;
}

}  // namespace vigil
