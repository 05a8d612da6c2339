#pragma once
// The operator accounts: up to 100 accounts of a name, a password, a level 0 to 63 and
// eight rights bits, kept in "Login.dat" in the data folder; the current operator; and
// the operator events that logins, logouts and door commands write into the event log.
// The login dialog that asks for a name and password is a window of its own; this class
// holds no window.
#include <wx/datetime.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vigil {

class Profile;

struct EventRecord;

// Where operator events go: the record store's "Eventlog" insert in SQL mode, the day
// files of the event folder otherwise.
class OperatorEventStore {
 public:
  virtual ~OperatorEventStore() = default;
  // True when events are kept in SQL ("Eventlog") instead of the day files.
  virtual bool StoresEventsInSql() const = 0;
  // Inserts the packet ('~' and bytes 0 to 98 of the record) as an "Eventlog" row.
  virtual bool InsertOperatorEvent(const uint8_t* packet, uint8_t operatorIndex,
                                   uint8_t recordLength) = 0;
  // Appends the record to its day's file "%04d%02d%02d.msg" in `eventFolder`.
  virtual bool AppendOperatorEvent(const wxString& eventFolder, const EventRecord& record) = 0;
};

// Bytes of the operation access table.
constexpr int kAccessLevelBytes = 200;

constexpr int kOperatorAccounts = 100;
constexpr int kOperatorNameChars = 20;

// The account table as it lies (enciphered) in "Login.dat".
struct LoginAccountTable {
  char16_t userNames[kOperatorAccounts][kOperatorNameChars];
  char16_t passwords[kOperatorAccounts][kOperatorNameChars];
  int32_t levels[kOperatorAccounts];
  int32_t rights[kOperatorAccounts];
};
static_assert(sizeof(LoginAccountTable) == 8800, "the account table is 8800 bytes");

// The oldest file form: texts in the legacy code page.
struct LoginAccountTableAnsi {
  char userNames[kOperatorAccounts][kOperatorNameChars];
  char passwords[kOperatorAccounts][kOperatorNameChars];
  int32_t levels[kOperatorAccounts];
  int32_t rights[kOperatorAccounts];
};
static_assert(sizeof(LoginAccountTableAnsi) == 4800, "the oldest account table is 4800 bytes");

// Rights bits of an account.
enum OperatorRight : int {
  kRightAccessControl = 0,
  kRightAttendance = 1,
  kRightSalary = 2,
  kRightBackup = 3,
  kRightProject = 4,
  kRightOperationRights = 5,
  kRightEditLogins = 6,
  kRightLimitedCards = 7,
};

class CLogin {
 public:
  static constexpr uint32_t kFileMagic = 0x0000A55C;
  static constexpr size_t kFileSize = 4 + sizeof(LoginAccountTable);  // 8804
  static constexpr int kTypedChars = 17;  // characters the dialog reads of each field

  CLogin();

  void SetEventFolder(const wxString& folder) { m_strEventFolder = folder; }
  void SetDataFolder(const wxString& folder) { m_strDataFolder = folder; }
  wxString AccountFilePath() const { return m_strDataFolder + "Login.dat"; }

  // Where operator events go in SQL mode; without a store, events go to the day files.
  void SetEventStore(OperatorEventStore* store) { m_store = store; }
  // Local time of operator events and log rows (tests fix it).
  void SetClock(std::function<wxDateTime()> clock) { m_clock = std::move(clock); }

  // Reads "Login.dat" (created when missing), converting the older forms and writing
  // the defaults for an empty file. A file of any other length, or one from which not
  // one account can be read (reported), is kept aside and replaced by the defaults.
  // False, after the system error box, when the file cannot be opened; the table is
  // then empty.
  bool LoadAccounts();
  // Writes the magic and the enciphered table (file mode 0600). False after an error box.
  bool SaveAccounts();

  // Where a damaged account file was kept (empty: it could not be moved), and whether the
  // default accounts were written in its place.
  struct KeptAside {
    wxString keptAs;
    bool defaultsWritten = false;
  };

  // The first account whose name and password equal the texts (case matters, both not
  // empty) becomes the current operator.
  bool CheckCredentials(const wxString& name, const wxString& password);

  // The rights rule: bit `bit` of the current operator's rights set, and his level at
  // least byte `accessByte` of the operation access table.
  bool IsAllowed(int bit, int accessByte, const uint8_t* accessLevels) const;
  bool HasRightBit(int bit) const;
  bool HasLevelFor(int accessByte, const uint8_t* accessLevels) const;

  // Writes one operator event for the current operator: an "Eventlog" row in SQL mode,
  // otherwise a record appended to today's day file in the event folder (through the
  // event store when one is set, which keeps what cannot be written yet); logins and
  // logouts also add a row to the operator log workbook. False when the event could not
  // be stored.
  bool WriteOperatorEvent(uint8_t code, int value1 = 0, int value2 = 0, int value3 = 0,
                          int value4 = 0);

  wxString UserName(int index) const;
  wxString Password(int index) const;
  int Level(int index) const;
  int Rights(int index) const;
  // Sets one account (the account editor, and tests).
  void SetAccount(int index, const wxString& name, const wxString& password, int level,
                  int rights);
  void ClearAccounts();
  const LoginAccountTable& Table() const { return m_accounts; }

  int m_nCurUser = 0;
  int m_bLoggedIn = 0;
  LoginAccountTable m_accounts{};
  wxString m_strEventFolder;
  wxString m_strDataFolder;

 private:
  void SetDefaultAccounts();
  // Takes the default accounts and moves the file at `path` aside (BadCopyName) before
  // writing them; the name it was kept under, or empty (after an error box) when it could
  // not be moved, and whether they were written. Defaults not written serve this run only.
  KeptAside ResetKeepingFileAside(const wxString& path);
  wxDateTime Now() const;

  OperatorEventStore* m_store = nullptr;
  std::function<wxDateTime()> m_clock;
};

// The program's accounts.
extern CLogin g_login;

// The account name that starts the program without any login.
constexpr char kNoLoginPrefix[] = "FreeRun";
bool IsNoLoginAccount(const wxString& accountName);

}  // namespace vigil
