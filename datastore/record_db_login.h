#pragma once
// The two stored database logins ("ODBC_Connection.dat") and the start-up's questions
// to the operator that need windows: the storage-mode choice and the login dialog. The
// record store asks through DbStartupUi, which the application shell implements with
// its dialogs; the stored logins themselves need no window.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>

namespace vigil {

// The login block: 256 bytes, kept in the file XOR-scrambled with a fixed table.
struct DbLoginBlock {
  char16_t user[2][32];
  char16_t password[2][32];
};
static_assert(sizeof(DbLoginBlock) == 256);

class CDbLoginStore {
 public:
  static constexpr size_t kFileSize = sizeof(DbLoginBlock);
  // Characters the dialog keeps of a typed user name or password.
  static constexpr size_t kMaxTyped = 29;

  // Loads the logins of `path`. The file is created (empty, mode 0600) when missing; a
  // file of any length other than 256 bytes gives the default logins and is not changed.
  explicit CDbLoginStore(const wxString& path);

  const wxString& Path() const { return m_path; }
  wxString GetUser(int slot) const;
  wxString GetPassword(int slot) const;
  // Stores a typed login into a slot, each text cut to 29 characters.
  void SetLogin(int slot, const wxString& user, const wxString& password);

  // Writes the scrambled block at offset 0 of the file (created with mode 0600 when
  // missing). A file that cannot be opened is reported with the system's error text
  // and the caption "Open ODBC User File"; the result is then false.
  bool SaveLogins();

  // The same operation scrambles and unscrambles.
  static void Scramble(uint8_t* bytes, size_t size);

  int m_nSlot = 0;  // the current login

 private:
  void SetDefaults();

  wxString m_path;
  DbLoginBlock m_block{};
};

// Windows the database start-up needs; the application shell implements them.
class DbStartupUi {
 public:
  virtual ~DbStartupUi() = default;
  // The storage-mode choice of the About dialog, offered when no mode was ever chosen:
  // it stores the chosen "ODBC"/"DB_ENGINE" and tells the operator that the new mode
  // takes effect after a restart.
  virtual void ChooseStorageMode() = 0;
  // The login dialog on the store's current slot: IDOK after the operator confirmed the
  // edited login (stored with SetLogin), IDCANCEL otherwise.
  virtual int EditLogin(CDbLoginStore& logins) = 0;
};

}  // namespace vigil
