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
// per call, except the user file, which file-mode reads keep open. Values an operator typed are bound as statement parameters, never pasted
// into SQL text.
#include "datastore/files/kept_record_file.h"
#include "datastore/door_name_cache.h"
#include "datastore/io_name_cache.h"
#include "datastore/odbc/blob_buffer.h"
#include "datastore/schema/db_dialect.h"
#include "datastore/odbc/odbc_connection.h"
#include "datastore/record_db_login.h"
#include "datastore/records/record_door_group.h"
#include "datastore/records/record_duty.h"
#include "datastore/records/record_lift.h"
#include "datastore/records/record_payroll.h"
#include "datastore/record_thread_cache.h"
#include "datastore/users_not_stored.h"
#include "datastore/records/record_time_zone.h"
#include "datastore/records/record_token.h"
#include "datastore/records/record_user.h"

#include <wx/string.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace vigil {

class Transaction;

class CClientRecordStore {
 public:
  // ConnectDatabase: the start-up must end the program now (the storage mode was just
  // chosen, the operator declined the file mode, or no database could be reached).
  static constexpr int kConnectEndProgram = -1;
  static constexpr size_t kAccessLevelsSize = 200;
  static constexpr int kDoorNameChars = 22;
  static constexpr size_t kDoorAreaBytes = 256 * kDoorNameChars * sizeof(char16_t);
  static constexpr int kDoorAreas = 16;
  static constexpr size_t kIoPointCount = kIoNodePoints;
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
  // After a restore replaced the data files: reads again what the store keeps of them
  // in memory, so that no later read or write goes by the files that were there before
  // (the operation access table and the kept I/O point names; in file mode the door-map
  // index, the door-name cache, every thread's door-group and door-group-set records, the
  // name lists). In SQL mode the tables hold the records and only those two are read
  // again.
  void ReloadAfterRestore();

  // --- users and cards -------------------------------------------------------------
  bool InitUserFile();
  // The record is always filled: all zero for an address out of range, the blank
  // record when nothing is stored.
  [[nodiscard]] bool ReadUserRecord(ZOdbcConnection& conn, int address, UserRecord& rec);
  // In SQL mode the caller's record comes back with its dates corrected.
  bool WriteUserRecord(ZOdbcConnection& conn, int address, UserRecord& rec);
  // SQL mode: stores many users with a few statements (card rows inserted, users that
  // have a row updated and the others inserted, many rows a statement); run it inside a
  // transaction. A later entry for the same address wins. Each record comes back with
  // its dates corrected. A user whose values the database refuses (a character its
  // column cannot hold, say) costs the others nothing: they are stored, and he is added
  // to `notStored` with the reason, for the caller to tell (ReportUsersNotStored).
  // False when the batch could not be stored for another reason (reported); roll back.
  bool WriteUserRecordsSql(ZOdbcConnection& conn, std::vector<std::pair<int, UserRecord>>& users,
                           std::vector<UserNotStored>& notStored);
  // SQL mode, the end of a batch in the caller's `transaction` (which may hold statements
  // of its own already): stores `users` with WriteUserRecordsSql and commits. The users
  // the database refused for their values are added to `notStored` once the batch is
  // committed. False when the transaction is not open or the batch or its commit failed:
  // nothing of it is stored, and one message shows the driver's text, after `failure`
  // (what the caller lost) when that is given.
  bool CommitUserRecordsSql(ZOdbcConnection& conn, Transaction& transaction,
                            std::vector<std::pair<int, UserRecord>>& users, std::vector<UserNotStored>& notStored,
                            const wxString& failure = wxString());
  // SQL mode, the fill of a range: stores into the rows of users `first` to `last` the
  // columns `columns` (names of Tbl_users_profile) with the values the record `values`
  // (its dates corrected) gives them, the same for every user; with `genderHighBits` the
  // high four bits of its gender into GENDER_ID, each row keeping its own low four; and
  // the card number `cards` lists for a user (card rows inserted when missing). Columns
  // not named are left as they are. Users without a row get nothing and are listed in
  // `missing`. Run it inside a transaction. False when a statement failed (reported).
  bool FillUserRowsSql(ZOdbcConnection& conn, int first, int last, const UserRecord& values,
                       const std::vector<wxString>& columns, bool genderHighBits,
                       const std::vector<std::pair<int, uint64_t>>& cards, std::vector<int>& missing);
  // Address of another user with the same card number, or -1; kUserSearchFailed when the
  // users could not be searched (reported), so that no store goes on unchecked.
  static constexpr int kUserSearchFailed = -2;
  int FindUserByTag(int address, const UserRecord& rec);
  void GetUserFullName(ZOdbcConnection& conn, int address, wxString& name);
  // The names GetUserFullName gives for addresses 0 to count - 1 (cut to m_nMaxUsers),
  // read in one walk of the user table; an address without a user has an empty name.
  // False with the driver's or the system's text in `error` when the walk stopped; the
  // names read before stay.
  [[nodiscard]] bool ReadUserFullNames(ZOdbcConnection& conn, int count, std::vector<wxString>& names, wxString& error);
  int CountActiveUsers();
  // The user's duty group; -1 when his record cannot be read.
  int GetUserDutyGroup(ZOdbcConnection& conn, int address);

  // --- pictures and notification tokens --------------------------------------------
  // `fileName` empty: the default name in the picture folder.
  [[nodiscard]] bool ReadUserPicture(ZOdbcConnection& conn, int address, CBlobBuffer& picture,
                       const wxString& fileName = wxString());
  bool WriteUserPicture(ZOdbcConnection& conn, int address, CBlobBuffer& picture,
                        const wxString& fileName = wxString());
  [[nodiscard]] bool ReadEventPicture(ZOdbcConnection& conn, uint64_t recIndex, CBlobBuffer& picture,
                        const wxString& fileName = wxString());
  [[nodiscard]] bool ReadUserLineToken(ZOdbcConnection& conn, int address, LineTokenRecord& rec);
  bool WriteUserLineToken(ZOdbcConnection& conn, int address, const LineTokenRecord& rec);

  // --- door names and I/O point names ----------------------------------------------
  void InitDoorNames();
  // The door's 22-character name. An area is read whole when the first of its doors is
  // asked for and kept: outside a name round until a door of another area is asked for,
  // within a round until the round ends (every area the round reads). Valid until the
  // area's names are let go (another area read outside a round, the round's end,
  // SetDoorName changing the area, a restore replacing the data).
  const char16_t* GetDoorName(uint8_t area, uint8_t door);
  // The same for a thread other than the main thread, which keeps the names above: read
  // on `conn`, the thread's own connection, and kept in `cache`, the caller's own, every
  // area read staying kept as long as the cache.
  const char16_t* GetDoorName(ZOdbcConnection& conn, DoorNameCache& cache, uint8_t area, uint8_t door);
  // "EMPTY_AREA" clears every name of the area.
  void SetDoorName(uint8_t area, uint8_t door, const wxString& name);
  // 1, or 0 when copying a file name into the table fails.
  int GetIoPointName(uint8_t area, uint8_t node, uint16_t point, wxString& name);
  bool SetIoPointName(uint8_t area, uint8_t node, uint16_t point, const wxString& name);
  // Every name of a controller in one read: in SQL mode its rows of the table (a point
  // without a row is not known), in file mode its file (made with GetIoPointName's
  // defaults when its length is wrong). False, reported, when they cannot be read.
  [[nodiscard]] bool ReadIoPointNames(uint8_t area, uint8_t node, IoNodeNames& names);
  // GetIoPointName for callers that ask for many points, such as the event list: the
  // controller's names are read whole when the first of them is asked for and kept as
  // an area's door names are (outside a round until another controller is asked for,
  // within a round until it ends), or until SetIoPointName writes one of them or a
  // restore replaces the data; a point without a row is read alone once. True with the
  // name where GetIoPointName gives 1.
  bool KeptIoPointName(uint8_t area, uint8_t node, uint16_t point, wxString& name);
  // A name round: many rows made together (a round of today's list, a report filled).
  // Until the matching EndNameRound every area's door names and every controller's I/O
  // point names that are read stay kept; the outermost round begins and ends by letting
  // every kept name go, so that each round shows what the tables hold when it runs,
  // names other stations stored included. Rounds nest.
  void BeginNameRound();
  void EndNameRound();

  // --- lifts -----------------------------------------------------------------------
  // A lift never saved reads as its default record; false when its record cannot be read.
  [[nodiscard]] bool ReadLiftRecord(ZOdbcConnection& conn, int lift, LiftRecord& rec);
  bool WriteLiftRecord(ZOdbcConnection& conn, int lift, const LiftRecord& rec);
  // `floors` holds kLiftFloorArraySize bytes.
  [[nodiscard]] bool ReadLiftFloorArray(ZOdbcConnection& conn, int lift, uint8_t* floors);
  bool WriteLiftFloorArray(ZOdbcConnection& conn, int lift, const uint8_t* floors);
  // The lift editor's read of both: a lift never saved gives its default record and no
  // floor rights. False after a failed read (told): what they hold then stands for
  // nothing stored, and must not be saved over the lift.
  [[nodiscard]] bool ReadLiftToEdit(ZOdbcConnection& conn, int lift, LiftRecord& rec, uint8_t* floors);

  // --- door groups and door-group names (door-group editor, download, reports) ---------
  // Every reader fills its output; a record that cannot be read is reported and gives
  // no doors. The caches are per thread: the worker thread and the UI thread each load,
  // change and store their own record.
  virtual bool InitDoorGroupNames();
  virtual bool InitAreaDoorGroups(ZOdbcConnection& conn);
  // The calling thread's cached record, loaded with `group` (0-255) unless it holds it.
  AreaDoorGroupRecord* GetAreaDoorGroup(ZOdbcConnection& conn, unsigned group);
  // The group in the calling thread's cache (-1: none); Forget makes the next load read.
  int AreaDoorGroupNumber();
  void ForgetAreaDoorGroup();
  // 1 stored; 0 not stored (reported).
  int WriteAreaDoorGroup(ZOdbcConnection& conn, unsigned group, const AreaDoorGroupRecord& rec);
  [[nodiscard]] bool ReadDoorGroupNames(DoorGroupNames& names);
  bool WriteDoorGroupNames(const DoorGroupNames& names);

  // --- per-user door-group sets ---------------------------------------------------------
  virtual bool InitDoorMap(ZOdbcConnection& conn);
  // The calling thread's cached set, loaded with `user`; a zeroed set without a user for
  // an address outside 0 to m_nMaxUsers - 1.
  UserDoorGroupSet* GetUserDoorGroupSet(ZOdbcConnection& conn, int32_t user);
  // Stores the calling thread's cached set under its user: 1 stored, 0 failed
  // (reported), -1 no user cached.
  int SaveUserDoorGroupSet(ZOdbcConnection& conn);
  int DoorGroupSetUser();
  // Drops the calling thread's cached set: after the rollback of a transaction that
  // saved one, the next GetUserDoorGroupSet reads what is stored.
  void ForgetUserDoorGroupSet();

  // --- time zones and holidays -----------------------------------------------------------
  virtual bool InitTimeZones();
  [[nodiscard]] bool ReadTimeZones(TimeZoneRecord (&zones)[kTimeZoneCount]);
  bool WriteTimeZones(const TimeZoneRecord (&zones)[kTimeZoneCount]);
  virtual bool InitHolidays();
  virtual bool InitSpecialHolidays();
  virtual bool InitHolidayDuty();
  [[nodiscard]] bool ReadHolidays(HolidayList& list);
  bool WriteHolidays(const HolidayList& list);
  [[nodiscard]] bool ReadSpecialHolidays(HolidayList& list);
  [[nodiscard]] bool ReadHolidayDuty(HolidayList& list, int year);
  bool WriteHolidayDuty(const HolidayList& list, int year);

  // --- duties, departments, insurance -----------------------------------------------------
  virtual bool InitDutyNames();
  // Also copied into m_dutyNames, which a failed read (told) leaves as it was.
  [[nodiscard]] bool ReadDutyNames(DutyNames& names);
  // Read on `conn` (the calling thread's own connection), the copy left as it is: for a
  // thread other than the main thread, which keeps the copy.
  [[nodiscard]] bool ReadDutyNames(ZOdbcConnection& conn, DutyNames& names);
  bool WriteDutyNames(const DutyNames& names);
  virtual bool InitWeeklyDuties();
  [[nodiscard]] bool ReadWeeklyDuties(DutyWeeklyRecord (&table)[kDutyCount]);
  bool WriteWeeklyDuties(const DutyWeeklyRecord (&table)[kDutyCount]);
  virtual bool InitMonthlyDuties();
  [[nodiscard]] bool ReadMonthlyDuties(DutyMonthlyRecord (&table)[kDutyCount], int month);
  bool WriteMonthlyDuties(const DutyMonthlyRecord (&table)[kDutyCount], int month);
  virtual bool InitDepartments();
  bool ReadDepartments(DepartmentNames& names);  // as ReadDutyNames, into m_depNames
  // Both lists read on `conn`, their copies left as they are (see ReadDutyNames).
  [[nodiscard]] bool ReadDepartments(ZOdbcConnection& conn, DepartmentNames& names);
  [[nodiscard]] bool ReadSecondDepartments(ZOdbcConnection& conn, DepartmentNames& names);
  bool WriteDepartments(const DepartmentNames& names);
  bool ReadSecondDepartments(DepartmentNames& names);  // as ReadDutyNames, into m_dep2Names
  bool WriteSecondDepartments(const DepartmentNames& names);
  virtual bool InitInsuranceRates();
  [[nodiscard]] bool ReadInsuranceRates(float (&rates)[kInsuranceRateCount]);
  bool WriteInsuranceRates(const float (&rates)[kInsuranceRateCount]);

  // --- salary records and leave settings (files in both modes) -------------------------
  virtual bool InitSalaryFile();
  [[nodiscard]] bool ReadSalaryRecord(unsigned address, SalaryRecord& rec);
  bool WriteSalaryRecord(unsigned address, const SalaryRecord& rec);
  bool LoadLeaveSettings(LeaveSettings& settings);
  bool SaveLeaveSettings(const LeaveSettings& settings);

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

  // One area's names: the conversion buffer of the start-up.
  char16_t m_doorNames[256][kDoorNameChars] = {};
  // The door-name cache: the areas kept (one outside a name round), each whole.
  DoorNameCache m_doorNameCache;

  // Name lists last read or written.
  DutyNames m_dutyNames = {};
  DepartmentNames m_depNames = {};
  DepartmentNames m_dep2Names = {};

  // The file a reader opens: "Files"/<key>, else the data folder's `defaultName`, as
  // EntityPath names it but written nowhere. Empty when neither is set: a data file is
  // never looked for in the current directory.
  static wxString StoredEntityPath(const wxString& key, const wxString& defaultName);
  // `name` in the data folder ("Files"/"Path"); empty when no data folder is set.
  static wxString DataFolderFile(const wxString& name);

 protected:
  friend class UserRecordReader;  // reads the user file's name
  friend class UserDoorSets;      // reads the door-map file under its index lock

  // Initialisers of the mail account and the operator accounts, kept by the
  // application shell; InitDataStore runs them after the record-store initialisers.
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
  // The area whose names a door name of `area` is: area 1 while names are kept for one
  // area only, the last area (15) for any above it.
  uint8_t DoorNameArea(uint8_t area) const;
  bool ConvertOldUserFile(const wxString& path, int64_t length);
  bool ExtendUserFile(const wxString& path, int64_t length);
  bool MigrateUserFile(const wxString& path);
  // The users `first` to `first + count - 1` of the file, `block` holding their records,
  // that have no row: those named and given access are inserted, in one transaction;
  // those the table refuses are added to `notStored`. False when a statement failed for
  // another reason (reported, the block's rows rolled back).
  bool MigrateUserBlockSql(int first, const UserRecord* block, int count, std::vector<UserNotStored>& notStored);
  // The addresses of `first` to `last` that have no row. False when a query failed
  // (reported).
  bool FindUsersWithoutRows(ZOdbcConnection& conn, int first, int last, std::vector<int>& missing);
  bool ReadUserRecordSql(ZOdbcConnection& conn, int address, UserRecord& rec);
  // The record of `address` in the user file, in the file's current or older form; an
  // address past the file's end reads as the all-zero record. False (errno in `error`)
  // when the file cannot be read.
  bool ReadUserFileRecord(int address, UserRecord& rec, int& error);
  bool WriteUserRecordSql(ZOdbcConnection& conn, int address, UserRecord& rec);
  bool FindCardRow(ZOdbcConnection& conn, uint64_t card, int64_t& fid);
  // WriteUserRecordsSql without its report: false with the error in the connection's
  // text, `notStored` as it was.
  bool WriteUserBatchSql(ZOdbcConnection& conn, std::vector<std::pair<int, UserRecord>>& users,
                         std::vector<UserNotStored>& notStored);
  // The card rows of `cards`, inserted when missing, many a statement. False (the error
  // in the connection's text) when a statement failed.
  bool FindCardRows(ZOdbcConnection& conn, const std::vector<uint64_t>& cards, std::map<uint64_t, int64_t>& rows);
  // The columns of a user's row other than ADDR_of_CTL, their statements and the values
  // of a record in their order.
  static const std::vector<wxString>& UserProfileColumns();
  static wxString UserProfileUpdateSql();
  static wxString UserProfileInsertSql(size_t rows);
  SqlParams UserProfileValues(const UserRecord& rec, int64_t cardRow) const;
  // A user's address and the values UserProfileValues gives him.
  struct UserRowValues {
    int address;
    SqlParams values;
  };
  // Writes rows[first .. first + count): as one group, and when the database refuses the
  // group for the values, in halves down to the single users it refuses (into
  // `refused`). False (the error in the connection's text) when a failure was not the
  // values'.
  bool StoreUserRows(ZOdbcConnection& conn, const std::vector<UserRowValues>& rows, size_t first, size_t count,
                     std::vector<UserNotStored>& refused);
  // One attempt of StoreUserRows: the rows that exist updated, the others inserted.
  // `listed` is false when the look-up of the existing rows failed.
  bool WriteUserRows(ZOdbcConnection& conn, const std::vector<UserRowValues>& rows, size_t first, size_t count,
                     bool& listed);
  bool MigrateDoorNames(bool haveFile, const wxString& path);
  bool InsertDoorName(int area, int door, const wxString& name);
  wxString IoPointFile(uint8_t area, uint8_t node) const;
  bool InsertIoPointName(uint8_t area, uint8_t node, uint16_t point, const wxString& name);
  bool EnsureUserPictureRow(ZOdbcConnection& conn, int address, bool known, bool exists);
  bool EnsureLiftRow(ZOdbcConnection& conn, int lift);
  static wxString LiftFile(int lift);

  // Door groups and door-group sets.
  bool LoadAreaDoorGroup(ZOdbcConnection& conn, unsigned group, AreaDoorGroupRecord& rec);
  bool MigrateAreaDoorGroups(ZOdbcConnection& conn, const wxString& path, bool haveFile);
  bool StoreAreaDoorGroupSql(ZOdbcConnection& conn, unsigned group, const AreaDoorGroupRecord& rec);
  bool ConvertDoorMap(const wxString& path, int64_t length);
  bool CreateDoorMap(const wxString& path);
  bool MigrateDoorMap(ZOdbcConnection& conn, const wxString& path);
  bool LoadUserDoorGroupSet(ZOdbcConnection& conn, int32_t user, UserDoorGroupSet& set);
  bool StoreUserDoorGroupSetSql(ZOdbcConnection& conn, int32_t user, const UserDoorGroupSet& set,
                                bool insertOnly);
  bool StoreUserDoorGroupSetFile(int32_t user, const UserDoorGroupSet& set);
  static wxString DoorMapPath();

  // Time zones, holidays, duties, departments.
  bool MigrateTimeZones(const TimeZoneRecord (&zones)[kTimeZoneCount]);
  bool StoreTimeZoneSql(int zone, const TimeZoneRecord& rec);
  bool InitHolidayList(const wxString& path, const wxString& table, bool alsoDuty);
  bool ReadHolidayRows(const wxString& table, int year, HolidayList& list);
  // ReadHolidayRows with its failure told.
  bool ReadHolidayTable(const wxString& table, int year, HolidayList& list);
  bool ReplaceHolidayRows(const wxString& table, const wxString& deleteCondition, int year,
                          const HolidayList& list);
  bool StoreWeeklyDutySql(int duty, const DutyWeeklyRecord& rec);
  bool StoreMonthlyDutySql(int duty, int month, const DutyMonthlyRecord& rec);
  bool InitDepartmentList(const wxString& path, const wxString& table, const char* defaultFormat,
                          DepartmentNames& names);
  // File mode reads the user file's name followed by `suffix`; a missing file gives the
  // names of `defaultFormat`.
  bool ReadDepartmentList(ZOdbcConnection& conn, const char* suffix, const wxString& table,
                          const char* defaultFormat, DepartmentNames& names);
  static wxString DepartmentPath(const char* suffix);
  static void FillDefaultDutyNames(DutyNames& names);
  static void FillDefaultDepartments(const char* format, DepartmentNames& names);
  bool WriteDepartmentList(const wxString& path, const wxString& table, const DepartmentNames& names);

  // Per-thread caches; the door-map index and slot count with their lock, which also
  // covers every write of the door-map file and of the group file.
  PerThreadRecordCache<AreaDoorGroupRecord> m_areaDoorGroupCache;
  PerThreadRecordCache<UserDoorGroupSet> m_doorGroupSetCache;
  std::mutex m_doorGroupFileMutex;
  std::mutex m_doorMapMutex;
  std::unique_ptr<int32_t[]> m_pDoorMapIndex;
  uint32_t m_nDoorMapSlots = 0;

  // The I/O point names KeptIoPointName read.
  IoNameCache m_ioNames;
  // Name rounds open (BeginNameRound).
  int m_nameRounds = 0;

  // The user file as the file-mode reads of single users keep it open.
  KeptRecordFile m_userFile{"Files", "UserCards"};
};

// A name round of the record store (CClientRecordStore::BeginNameRound) for as long as
// it lives.
class StoreNameRound {
 public:
  explicit StoreNameRound(CClientRecordStore& store) : m_store(store) { m_store.BeginNameRound(); }
  ~StoreNameRound() { m_store.EndNameRound(); }
  StoreNameRound(const StoreNameRound&) = delete;
  StoreNameRound& operator=(const StoreNameRound&) = delete;

 private:
  CClientRecordStore& m_store;
};

}  // namespace vigil
