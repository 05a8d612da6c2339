#include "datastore/client_record_store.h"

#include "datastore/files/file_reset.h"
#include "datastore/files/record_file.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/system_error.h"

#include <wx/filefn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vigil {

namespace {

// Chinese system language, from the locale variables as the platform reads them.
bool IsChineseSystemLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return std::strncmp(value, "zh", 2) == 0;
  }
  return false;
}

const char kCreateDatabaseFirst[] = "Create Database first then restart the program !";

wxString MissingDsnQuestion(const wxString& dsn, const wxString& engine) {
  if (IsChineseSystemLanguage())
    return wxString::Format(
        wxString::FromUTF8("找不到 ODBC32 資料來源名稱:%s for %s 資料庫引擎,\n\r按下 \"YES\" "
                           "切換為 \"傳統檔案模式\"後繼續執行程式\r\n 或 \r\n按下 \"NO\" "
                           "建立好ODBC32 資料來源名稱:%s後再重新執行程式 !"),
        dsn, engine, dsn);
  return wxString::Format(
      "Can not find ODBC DSN:%s for %s Engine,\n\rPress \"YES\" to switch to \"File Base "
      "Mode\" and continue\r\n or \r\nPress \"NO\" to exit program and create ODBC32 DSN:%s "
      "first !",
      dsn, engine, dsn);
}

}  // namespace

CClientRecordStore::CClientRecordStore() : m_pDoorMapIndex(new int32_t[kDoorMapIndexEntries]) {
  std::fill_n(m_pDoorMapIndex.get(), kDoorMapIndexEntries, -1);
}
CClientRecordStore::~CClientRecordStore() = default;

wxString CClientRecordStore::FilesValue(const wxString& key) {
  return AppProfile().GetProfileString("Files", key);
}

wxString CClientRecordStore::EntityPath(const wxString& key, const wxString& defaultName) {
  wxString path = FilesValue(key);
  if (path.empty()) {
    path = FilesValue("Path") + defaultName;
    AppProfile().WriteProfileString("Files", key, path);
  }
  return path;
}

wxString CClientRecordStore::StoredEntityPath(const wxString& key, const wxString& defaultName) {
  const wxString path = FilesValue(key);
  return path.empty() ? DataFolderFile(defaultName) : path;
}

wxString CClientRecordStore::DataFolderFile(const wxString& name) {
  const wxString folder = FilesValue("Path");
  return folder.empty() ? wxString() : folder + name;
}

const CVigilClientDB_Base& CClientRecordStore::Dialect() const {
  if (m_odbc.m_nEngine == ZOdbcConnection::kEngineMSSQL) return m_dbMSSQL;
  return m_dbMariaDB;
}

int CClientRecordStore::ConnectDatabase() {
  Profile& profile = AppProfile();
  wxString dsn = profile.GetProfileString("ODBC", "DSN");
  wxString database = profile.GetProfileString("ODBC", "Database");
  m_pDbEngine = &m_dbMariaDB;
  if (profile.GetProfileInt("ODBC", "CANCEL", 0) != 0) return 0;

  m_odbc.m_nEngine = profile.GetProfileInt("ODBC", "DB_ENGINE", ZOdbcConnection::kEngineNotChosen);
  if (m_odbc.m_nEngine == ZOdbcConnection::kEngineNotChosen) {
    // First start: the operator chooses the storage mode; it takes effect at the next start.
    if (m_pStartupUi) m_pStartupUi->ChooseStorageMode();
    return kConnectEndProgram;
  }
  const auto code = static_cast<unsigned>(m_odbc.m_nEngine);
  if (code == 0) return 0;
  if (code > 3) {
    profile.WriteProfileInt("ODBC", "DB_ENGINE", 0);
    m_odbc.m_nEngine = ZOdbcConnection::kEngineFiles;
    return 0;
  }

  wxString engineLabel;
  if (code == 2) {
    m_pDbEngine = &m_dbMSSQL;
    engineLabel = "MSSQL";
    if (dsn.empty() || dsn == "VigilServer") dsn = "VigilServerSQL";
  } else {
    engineLabel = "MariaDB";
    if (dsn.empty() || dsn == "VigilServerSQL") dsn = "VigilServer";
  }
  if (database.empty()) database = "VigilServer";

  // A name too long for the connection counts as a data source that cannot be found.
  const bool namesFit = m_odbc.SetDatabaseName(database) && m_odbc.SetDsnName(dsn);
  if (!namesFit || !m_odbc.DsnExists(dsn)) {
    if (MessageBox(MissingDsnQuestion(dsn, engineLabel), wxString(),
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
      return kConnectEndProgram;
    profile.WriteProfileInt("ODBC", "DB_ENGINE", 0);
    m_odbc.m_nEngine = ZOdbcConnection::kEngineFiles;
    m_pDbEngine = &m_dbMariaDB;
    return 0;
  }

  CDbLoginStore logins(wxGetCwd() + "/ODBC_Connection.dat");
  bool connected = m_pDbEngine->Open(m_odbc, logins.GetUser(logins.m_nSlot),
                                     logins.GetPassword(logins.m_nSlot)) != 0;
  // Every refused login (a missing database included, whose text the connection has
  // shown) offers the login dialog again until the operator cancels.
  while (!connected && m_pStartupUi) {
    if (m_pStartupUi->EditLogin(logins) != IDOK) break;
    connected = m_pDbEngine->Open(m_odbc, logins.GetUser(logins.m_nSlot),
                                  logins.GetPassword(logins.m_nSlot)) != 0;
    if (connected) {
      logins.SaveLogins();
      break;
    }
    if (MessageBox("Connect to database failed, Check User Name and Password, Please!",
                   wxString(), MB_RETRYCANCEL) != IDRETRY)
      break;
  }
  // The last attempt found no such database: no login gets in until it is made.
  if (!connected && m_odbc.DatabaseWasMissing()) {
    AfxMessageBox(kCreateDatabaseFirst, MB_OK | MB_ICONERROR);
    return kConnectEndProgram;
  }
  if (!connected) {
    AfxMessageBox("Cannot log in to the database: check the user name, the password and the "
                  "database, then restart the program !",
                  MB_OK | MB_ICONERROR);
    return kConnectEndProgram;
  }
  if (!m_pDbEngine->DatabaseExists(m_odbc, database)) {
    AfxMessageBox(kCreateDatabaseFirst, MB_OK | MB_ICONERROR);
    return kConnectEndProgram;
  }
  return 1;
}

bool CClientRecordStore::InitDataStore() {
  Profile& profile = AppProfile();
  if (profile.GetProfileInt("Settings", "HugeDoorGroupMode", 0) == 0)
    profile.WriteProfileInt("Settings", "HugeDoorGroupMode", 1);
  m_bHugeDoorGroupMode = 1;

  // Each initialiser reports its own failures; the start-up goes on regardless.
  InitUserFile();
  InitDoorNames();
  GetDoorName(1, 1);
  InitDoorGroupNames();
  InitAreaDoorGroups(m_odbc);
  InitDoorMap(m_odbc);
  InitHolidays();
  InitSpecialHolidays();
  InitHolidayDuty();
  InitDepartments();
  InitDutyNames();
  InitWeeklyDuties();
  InitMonthlyDuties();
  InitSalaryFile();
  InitInsuranceRates();
  InitTimeZones();
  InitMailAccount();
  ReadMailAccount();

  if (!LoadAccessLevels()) return false;
  if (FilesValue("Project").empty()) profile.WriteProfileString("Files", "Project", "Default");
  if (FilesValue("Server").empty()) profile.WriteProfileString("Files", "Server", m_strServerPath);
  LoadOperatorAccounts(FilesValue("Server"), FilesValue("Path"));
  return true;
}

void CClientRecordStore::ReloadAfterRestore() {
  LoadAccessLevels();
  m_ioNames.Clear();
  if (m_bDbMode) return;
  m_doorNameCache.Clear();
  m_areaDoorGroupCache.MarkAllStale();
  m_doorGroupSetCache.MarkAllStale();
  // As at start-up; each initialiser reports its own failures.
  InitDoorMap(m_odbc);
  InitDepartments();
  InitDutyNames();
}

bool CClientRecordStore::LoadAccessLevels() {
  const wxString path = EntityPath("Access", "Default.acc");
  static const uint8_t kDefaultLevel[4] = {0x00, 0x0A, 0x14, 0x3F};
  for (size_t i = 0; i < kAccessLevelsSize; ++i) m_accessLevels[i] = kDefaultLevel[i % 4];
  const bool existed = FileLength(path) >= 0;
  RecordFile file;
  int64_t length = -1;
  if (!file.Open(path, RecordFile::kReadWriteCreate) || (length = file.Length()) < 0) {
    ShowSystemErrorMessage(file.Error(), path);
    return false;
  }
  if (length == int64_t(kAccessLevelsSize)) {
    // A table that cannot be read is told and left as it is; the defaults hold for this run.
    uint8_t levels[kAccessLevelsSize];
    if (file.ReadAt(0, levels, sizeof levels))
      std::memcpy(m_accessLevels, levels, sizeof levels);
    else
      ShowSystemErrorMessage(file.Error(), path);
    return true;
  }
  file.Close();
  // A new file gets the defaults; one of another length is kept aside and named before it
  // is reset, as an operator's rights are never replaced in silence. After a failure
  // (told) the defaults hold for this run.
  KeepAsideAndReset(path, existed ? length : -1, m_accessLevels, kAccessLevelsSize,
                    "the operation access levels start again with their defaults");
  return true;
}

}  // namespace vigil
