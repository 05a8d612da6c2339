#pragma once
// The record store of the client: every entity of the installation kept either in flat
// binary files in the data folder or in SQL tables, and the event insert into
// "Eventlog". The application object derives from this class; it has no window code,
// so tests construct it (through a small subclass that supplies the initialisers of the
// entities kept elsewhere).
//
// The start-up fills m_nMaxUsers and m_strServerPath (from the server), calls
// ConnectDatabase, stores its result in m_bDbMode, in SQL mode selects the database and
// checks the schema, then calls InitDataStore. The mode never changes while running.
//
// Data-file paths come from the profile section "Files"; files are opened and closed
// per call. Values an operator typed are bound as statement parameters, never pasted
// into SQL text.
#include "datastore/blob_buffer.h"
#include "datastore/db_dialect.h"
#include "datastore/odbc_connection.h"
#include "datastore/record_db_login.h"
#include "datastore/record_lift.h"
#include "datastore/record_token.h"
#include "datastore/record_user.h"

#include <wx/string.h>

#include <cstdint>

namespace vigil {

class CClientRecordStore {
 public:
  // ConnectDatabase: the start-up must end the program now (the storage mode was just
  // chosen, the operator declined the file mode, or no database could be reached).
  static constexpr int kConnectEndProgram = -1;
  static constexpr size_t kAccessLevelsSize = 200;
  static constexpr int kDoorNameChars = 22;
  static constexpr size_t kDoorAreaBytes = 256 * kDoorNameChars * sizeof(char16_t);
  static constexpr int kDoorAreas = 16;
  static constexpr size_t kIoPointCount = 1024;
  static constexpr size_t kIoRecordBytes = 32;

  CClientRecordStore();
  virtual ~CClientRecordStore();
  CClientRecordStore(const CClientRecordStore&) = delete;
  CClientRecordStore& operator=(const CClientRecordStore&) = delete;

  // --- start-up --------------------------------------------------------------------
  // 1: the SQL back end is ready; 0: flat files; kConnectEndProgram.
  int ConnectDatabase();
  // Runs the initialisers in their fixed order, loads the operation access table and
  // the operator accounts. False only when the access table file can neither be opened
  // nor created.
  bool InitDataStore();

  // --- users and cards -------------------------------------------------------------
  bool InitUserFile();
  // The record is always filled: all zero for an address out of range, the blank
  // record when nothing is stored.
  bool ReadUserRecord(ZOdbcConnection& conn, int address, UserRecord& rec);
  // In SQL mode the caller's record comes back with its dates corrected.
  bool WriteUserRecord(ZOdbcConnection& conn, int address, UserRecord& rec);
  // Address of another user with the same card number, or -1.
  int FindUserByTag(int address, const UserRecord& rec);
  void GetUserFullName(ZOdbcConnection& conn, int address, wxString& name);
  int CountActiveUsers();
  int GetUserDutyGroup(ZOdbcConnection& conn, int address);

  // --- pictures and notification tokens --------------------------------------------
  // `fileName` empty: the default name in the picture folder.
  bool ReadUserPicture(ZOdbcConnection& conn, int address, CBlobBuffer& picture,
                       const wxString& fileName = wxString());
  bool WriteUserPicture(ZOdbcConnection& conn, int address, CBlobBuffer& picture,
                        const wxString& fileName = wxString());
  bool ReadEventPicture(ZOdbcConnection& conn, uint64_t recIndex, CBlobBuffer& picture,
                        const wxString& fileName = wxString());
  bool ReadUserLineToken(ZOdbcConnection& conn, int address, LineTokenRecord& rec);
  bool WriteUserLineToken(ZOdbcConnection& conn, int address, const LineTokenRecord& rec);

  // --- door names and I/O point names ----------------------------------------------
  void InitDoorNames();
  // The door's 22-character name in the one-area cache; valid until another area is
  // requested.
  const char16_t* GetDoorName(uint8_t area, uint8_t door);
  // "EMPTY_AREA" clears every name of the area.
  void SetDoorName(uint8_t area, uint8_t door, const wxString& name);
  // 1, or 0 when copying a file name into the table fails.
  int GetIoPointName(uint8_t area, uint8_t node, uint16_t point, wxString& name);
  bool SetIoPointName(uint8_t area, uint8_t node, uint16_t point, const wxString& name);

  // --- lifts -----------------------------------------------------------------------
  bool ReadLiftRecord(ZOdbcConnection& conn, int lift, LiftRecord& rec);
  bool WriteLiftRecord(ZOdbcConnection& conn, int lift, const LiftRecord& rec);
  // `floors` holds kLiftFloorArraySize bytes.
  bool ReadLiftFloorArray(ZOdbcConnection& conn, int lift, uint8_t* floors);
  bool WriteLiftFloorArray(ZOdbcConnection& conn, int lift, const uint8_t* floors);

  // --- events ----------------------------------------------------------------------
  // Inserts a 100-byte event packet into "Eventlog" (SQL mode only).
  bool InsertEventLog(const uint8_t* packet, uint8_t node, uint8_t ctlType);

  // --- members the start-up and the record store share ------------------------------
  ZOdbcConnection m_odbc;
  CVigilClientDB_MariaDB m_dbMariaDB;
  CVigilClientDB_MSSQL m_dbMSSQL;
  CVigilClientDB_Base* m_pDbEngine = &m_dbMariaDB;
  int m_bDbMode = 0;               // 1 SQL tables, 0 flat files
  int m_bHugeDoorGroupMode = 0;    // door names for all 16 areas; 1 after start-up
  int m_nMaxUsers = 0;             // user capacity reported by the server
  wxString m_strServerPath;        // the server's data folder
  uint8_t m_accessLevels[kAccessLevelsSize] = {};
  // Windows of the database start-up; set by the application shell.
  DbStartupUi* m_pStartupUi = nullptr;

  // The door-name cache: one area.
  uint8_t m_doorNameArea = 0;
  char16_t m_doorNames[256][kDoorNameChars] = {};

 protected:
  // Initialisers of the entities kept by other parts of the record store and the
  // application shell, run by InitDataStore in this order between the door names and
  // the operation access table.
  virtual bool InitDoorGroupNames() = 0;
  virtual bool InitAreaDoorGroups(ZOdbcConnection& conn) = 0;
  virtual bool InitDoorMap(ZOdbcConnection& conn) = 0;
  virtual bool InitHolidays() = 0;
  virtual bool InitSpecialHolidays() = 0;
  virtual bool InitHolidayDuty() = 0;
  virtual bool InitDepartments() = 0;
  virtual bool InitDutyNames() = 0;
  virtual bool InitWeeklyDuties() = 0;
  virtual bool InitMonthlyDuties() = 0;
  virtual bool InitSalaryFile() = 0;
  virtual bool InitInsuranceRates() = 0;
  virtual bool InitTimeZones() = 0;
  virtual void InitMailAccount() = 0;
  virtual void ReadMailAccount() = 0;
  // The operator accounts: their event folder, their data folder, current operator 0,
  // then loading "Login.dat".
  virtual void LoadOperatorAccounts(const wxString& eventFolder, const wxString& dataFolder) = 0;

  // "Files"/<key>; when empty, "Files"/"Path" followed directly by `defaultName`,
  // written back to the profile.
  static wxString EntityPath(const wxString& key, const wxString& defaultName);
  static wxString FilesValue(const wxString& key);
  // The dialect of the engine code of m_odbc.
  const CVigilClientDB_Base& Dialect() const;

 private:
  bool LoadAccessLevels();
  bool ConvertOldUserFile(const wxString& path, int64_t length);
  bool ExtendUserFile(const wxString& path, int64_t length);
  bool MigrateUserFile(const wxString& path);
  bool ReadUserRecordSql(ZOdbcConnection& conn, int address, UserRecord& rec);
  bool WriteUserRecordSql(ZOdbcConnection& conn, int address, UserRecord& rec);
  bool FindCardRow(ZOdbcConnection& conn, uint64_t card, int64_t& fid);
  bool MigrateDoorNames(bool haveFile, const wxString& path);
  bool InsertDoorName(int area, int door, const wxString& name);
  wxString IoPointFile(uint8_t area, uint8_t node) const;
  bool InsertIoPointName(uint8_t area, uint8_t node, uint16_t point, const wxString& name);
  bool EnsureUserPictureRow(ZOdbcConnection& conn, int address, bool known, bool exists);
  bool EnsureLiftRow(ZOdbcConnection& conn, int lift);
  static wxString LiftFile(int lift);
};

}  // namespace vigil
