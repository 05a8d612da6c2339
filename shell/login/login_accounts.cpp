#include "shell/login/login_accounts.h"

#include "datastore/files/des.h"
#include "datastore/files/file_reset.h"
#include "datastore/files/record_file.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/system_error.h"
#include "platform/utf16_field.h"
#include "shell/login/account_file.h"
#include "shell/operator_event.h"
#include "shell/operator_log.h"

#include <cerrno>
#include <cstring>

namespace vigil {

CLogin g_login;

namespace {

// The program's key for "Login.dat" (single DES, CBC, zero initial vector).
constexpr uint8_t kAccountKey[8] = {0x5A, 0x31, 0xC4, 0x7E, 0x92, 0x0B, 0xE6, 0x48};

bool CryptTable(const void* in, void* out, bool decipher) {
  uint32_t length = sizeof(LoginAccountTable);
  return CDES::Crypt(static_cast<uint8_t*>(out), static_cast<const uint8_t*>(in), &length,
                     kAccountKey, sizeof kAccountKey, decipher ? 1 : 0, CDES::kCbc) == 1 &&
         length == sizeof(LoginAccountTable);
}

wxString AnsiField(const char* field) {
  return FromAnsi(std::string_view(field, strnlen(field, kOperatorNameChars)));
}

// A text field that ends within its capacity and holds no control character, no broken
// surrogate pair and no noncharacter.
bool IsReadableField(const char16_t* field, bool mayBeEmpty) {
  for (int i = 0; i < kOperatorNameChars; ++i) {
    const char16_t unit = field[i];
    if (unit == 0) return i > 0 || mayBeEmpty;
    if (unit < 0x20 || (unit >= 0x7F && unit < 0xA0) || unit >= 0xFFFE) return false;
    if (unit >= 0xDC00 && unit <= 0xDFFF) return false;  // low half without its high half
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 >= kOperatorNameChars || field[i + 1] < 0xDC00 || field[i + 1] > 0xDFFF) return false;
      ++i;
    }
  }
  return false;  // no terminator
}

constexpr int kHighestLevel = 63;

// True when at least one account has a name, a password field and a level as the
// program writes them. The bytes of a damaged file, deciphered, give none.
bool HasReadableAccount(const LoginAccountTable& table) {
  for (int i = 0; i < kOperatorAccounts; ++i) {
    if (IsReadableField(table.userNames[i], false) && IsReadableField(table.passwords[i], true) &&
        table.levels[i] >= 0 && table.levels[i] <= kHighestLevel)
      return true;
  }
  return false;
}

// Tells the operator that "Login.dat" was unreadable, and where it was kept (`keptAs`
// empty: it could not be moved) and whether the default accounts were written in its
// place. Every file replaced by the default accounts is reported, whatever made it
// unreadable: the defaults' passwords are known to all.
void ReportDamagedFile(const wxString& path, const CLogin::KeptAside& kept) {
  const wxString what = wxString::Format(
      "The operator account file %s is damaged: not one of its accounts can be read.", path);
  const wxString done =
      kept.keptAs.empty()
          ? wxString("It could not be moved aside and is left as it is; the default accounts serve "
                     "until the program ends.")
      : kept.defaultsWritten
          ? wxString::Format("It is kept as %s, and the default accounts have been written.", kept.keptAs)
          : wxString::Format("It is kept as %s; the default accounts could not be written and serve "
                             "until the program ends.",
                             kept.keptAs);
  AfxMessageBox(what + "\n" + done, MB_OK | MB_ICONWARNING);
}

}  // namespace

bool IsNoLoginAccount(const wxString& accountName) {
  return accountName.StartsWith(kNoLoginPrefix);
}

CLogin::CLogin() = default;

wxDateTime CLogin::Now() const { return m_clock ? m_clock() : wxDateTime::Now(); }

void CLogin::ClearAccounts() { std::memset(&m_accounts, 0, sizeof m_accounts); }

void CLogin::SetAccount(int index, const wxString& name, const wxString& password, int level,
                        int rights) {
  if (index < 0 || index >= kOperatorAccounts) return;
  StoreU16Field(m_accounts.userNames[index], name);
  StoreU16Field(m_accounts.passwords[index], password);
  m_accounts.levels[index] = level;
  m_accounts.rights[index] = rights;
}

void CLogin::SetDefaultAccounts() {
  ClearAccounts();
  SetAccount(0, "plume", "plume", 0, 0x00000001);                        // visitor
  SetAccount(1, "ketterwald", "ketterwald", 63, static_cast<int>(0xFFFFFF7Fu));  // administrator
}

wxString CLogin::UserName(int index) const {
  if (index < 0 || index >= kOperatorAccounts) return wxString();
  return LoadU16Field(m_accounts.userNames[index]);
}

wxString CLogin::Password(int index) const {
  if (index < 0 || index >= kOperatorAccounts) return wxString();
  return LoadU16Field(m_accounts.passwords[index]);
}

int CLogin::Level(int index) const {
  return index >= 0 && index < kOperatorAccounts ? m_accounts.levels[index] : 0;
}

int CLogin::Rights(int index) const {
  return index >= 0 && index < kOperatorAccounts ? m_accounts.rights[index] : 0;
}

bool CLogin::LoadAccounts() {
  ClearAccounts();
  const wxString path = AccountFilePath();
  std::string bytes;
  int error = 0;
  if (!OpenAndReadSecretFile(path, bytes, &error)) {
    ShowSystemErrorMessage(error, path);
    return false;
  }
  if (bytes.size() == sizeof(LoginAccountTableAnsi)) {
    LoginAccountTableAnsi old{};
    std::memcpy(&old, bytes.data(), sizeof old);
    for (int i = 0; i < kOperatorAccounts; ++i)
      SetAccount(i, AnsiField(old.userNames[i]), AnsiField(old.passwords[i]), old.levels[i],
                 old.rights[i]);
  } else if (bytes.size() == sizeof(LoginAccountTable)) {
    std::memcpy(&m_accounts, bytes.data(), sizeof m_accounts);
  } else if (bytes.size() == kFileSize) {
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    const uint32_t magic = b[0] | b[1] << 8 | b[2] << 16 | uint32_t(b[3]) << 24;
    if (magic != kFileMagic || !CryptTable(b + 4, &m_accounts, true)) ClearAccounts();
  } else {
    // A file of no known length (cut short, or grown): the defaults, the old file kept
    // aside (it may be the only copy of the accounts) and reported like any damaged
    // file. An empty file is the one just created for a first start.
    if (bytes.empty()) {
      SetDefaultAccounts();
      SaveAccounts();
    } else {
      ReportDamagedFile(path, ResetKeepingFileAside(path));
    }
    return true;
  }
  // A file of a known length from which not one account can be read (damaged on disk,
  // or enciphered under another key) would lock every operator out without a word.
  if (!HasReadableAccount(m_accounts)) {
    ReportDamagedFile(path, ResetKeepingFileAside(path));
    return true;
  }
  if (bytes.size() != kFileSize) SaveAccounts();
  return true;
}

CLogin::KeptAside CLogin::ResetKeepingFileAside(const wxString& path) {
  SetDefaultAccounts();
  // Never over an earlier kept copy. Should the move fail, the file stays as it is and
  // the defaults serve this run only.
  const wxString keptAs = BadCopyName(path);
  if (!RenameFileNoReplace(path, keptAs)) {
    ShowSystemErrorMessage(errno, path);
    return {};
  }
  return {keptAs, SaveAccounts()};
}

bool CLogin::SaveAccounts() {
  const wxString path = AccountFilePath();
  std::string bytes(kFileSize, '\0');
  bytes[0] = static_cast<char>(kFileMagic & 0xFF);
  bytes[1] = static_cast<char>((kFileMagic >> 8) & 0xFF);
  bytes[2] = static_cast<char>((kFileMagic >> 16) & 0xFF);
  bytes[3] = static_cast<char>((kFileMagic >> 24) & 0xFF);
  if (!CryptTable(&m_accounts, bytes.data() + 4, false)) return false;
  int error = 0;
  if (!ReplaceSecretFile(path, bytes, &error)) {
    ShowSystemErrorMessage(error, path);
    return false;
  }
  return true;
}

bool CLogin::CheckCredentials(const wxString& name, const wxString& password) {
  const std::u16string typedName = ToU16(name);
  const std::u16string typedPassword = ToU16(password);
  if (typedName.empty() || typedPassword.empty()) return false;
  for (int i = 0; i < kOperatorAccounts; ++i) {
    if (ToU16(UserName(i)) == typedName && ToU16(Password(i)) == typedPassword) {
      m_nCurUser = i;
      return true;
    }
  }
  return false;
}

bool CLogin::HasRightBit(int bit) const {
  if (bit < 0 || bit > 31) return false;
  return (static_cast<uint32_t>(Rights(m_nCurUser)) >> bit) & 1u;
}

bool CLogin::HasLevelFor(int accessByte, const uint8_t* accessLevels) const {
  if (accessByte < 0 || accessByte >= kAccessLevelBytes) return false;
  return Level(m_nCurUser) >= accessLevels[accessByte];
}

bool CLogin::IsAllowed(int bit, int accessByte, const uint8_t* accessLevels) const {
  return HasRightBit(bit) && HasLevelFor(accessByte, accessLevels);
}

bool CLogin::WriteOperatorEvent(uint8_t code, int value1, int value2, int value3, int value4) {
  const wxDateTime now = Now();
  const int values[4] = {value1, value2, value3, value4};
  const int index = m_nCurUser;
  const wxString name = UserName(index);
  const EventRecord record =
      BuildOperatorEvent(code, ToU16(name), static_cast<uint8_t>(index), values, now);
  const wxDateTime logTime = now.IsValid() ? now : wxDateTime::Now();
  bool stored = false;
  if (m_store && m_store->StoresEventsInSql()) {
    uint8_t packet[sizeof(EventRecord)];
    packet[0] = '~';
    std::memcpy(packet + 1, &record, sizeof(EventRecord) - 1);
    stored = m_store->InsertOperatorEvent(packet, record.node, kOperatorEventLength);
  } else if (m_store) {
    stored = m_store->AppendOperatorEvent(m_strEventFolder, record);
  } else {
    const wxString path = m_strEventFolder + DayFileName(logTime);
    int error = 0;
    stored = AppendDayFileRecord(path, record, &error);
    if (!stored) ShowSystemErrorMessage(error, path);
  }
  if (code == kEventLogin || code == kEventLogout)
    AppendOperatorLogRow(AppProfile(), code, name, code == kEventLogin ? "Login" : "Logout",
                         logTime);
  return stored;
}

}  // namespace vigil
