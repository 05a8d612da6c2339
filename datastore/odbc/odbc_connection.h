#pragma once
// One ODBC connection to a configured data source, with one row-wise bound result set
// fetched in blocks and piecewise transfers of binary columns.
//
// Calling order: set the names and the engine (SetDsnName, SetDatabaseName, m_nEngine,
// or CopySettingsFrom), open through a dialect's Open (db_dialect.h), then any number of
// ExecuteSql, OpenQuery/FetchNext/FreeStatement, ReadBlob and WriteBlob calls, then the
// dialect's Close or the destructor. One connection belongs to one thread.
//
// Results: int 1 or 0. ExecuteSql shows the driver's error text itself (message sink;
// an OK button and no icon); RunSql, ExecuteSqlRows, OpenQuery, FetchNext, ReadBlob and
// WriteBlob leave it in m_strLastError and show nothing. The error text holds one line per diagnostic record:
// "\t\t" + SQL state + ":" + message + "\n".
// One failure is shown once: the connection remembers that its current error text was
// shown (LastErrorShown), and ShowLastErrorOnce, which callers use for their own report
// of a failed step, then shows nothing more.
//
// Lost connection: a diagnostic that says the connection is gone (odbc_outage.h) marks
// it broken. The next use logs in again at once; ExecuteSql and OpenQuery then run their
// statement once more. When that login fails too, one message names the database and
// what failed (a batch that holds the connection's losses, held_transaction_loss.h,
// tells it in its own message instead), and later uses try again quietly after a
// back-off (1 s doubling to 30 s), failing meanwhile with a text that says so; a note
// tells when the database is back, and then those that asked to be told (TellWhenBack)
// are.
// Inside a transaction nothing runs again: the server rolled back the statements before
// the loss with the session, so the transaction fails as a whole. The connection logs in
// again at once (or starts an outage), the error text says in plain words that the
// connection was lost and nothing of the transaction was stored, and every statement
// fails with that text until the caller's Commit (which gives 0) or Rollback.
// BeginTransaction replaces a session found dead (one that ended while idle) before the
// transaction begins, as a single statement does.
//
// Parameters: statements with `?` markers take a SqlParams list (sql_param.h). Use them
// for every value an operator typed; a dialect's TextLiteral is the fallback where a
// statement must carry the text itself.
//
// Streaming: result sets use a forward-only cursor, and on MariaDB the connection asks
// the driver not to cache whole results (NO_CACHE=1; drivers before 3.1.17 ignore it),
// so a large scan holds one block in memory. The price is the rule already stated:
// read or free one result set before the next statement on the same connection.
#include "datastore/odbc/blob_buffer.h"
#include "datastore/odbc/odbc_column.h"
#include "datastore/odbc/odbc_kept_query.h"
#include "datastore/odbc/odbc_outage.h"
#include "datastore/odbc/sql_param.h"

#include <wx/string.h>

#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vigil {

// What the markers of a statement point at until it has run: the length of each value,
// and the UTF-8 form of its texts where they are sent so.
struct BoundParams {
  std::vector<SQLLEN> lengths;
  std::vector<std::string> utf8;
};

class ZOdbcConnection {
 public:
  // Engine codes (m_nEngine).
  static constexpr int kEngineFiles = 0;
  static constexpr int kEngineMariaDB = 1;
  static constexpr int kEngineMSSQL = 2;
  static constexpr int kEngineMariaDBAlt = 3;
  static constexpr int kEngineNotChosen = 9;

  static constexpr int kNameCapacity = 33;             // 32 characters and a zero
  static constexpr uint64_t kIdleReconnectMs = 21600000;  // six hours
  static constexpr uint16_t kMaxBlockRows = 1000;
  // A bound block never takes more than this; blocks of very wide rows (blob columns)
  // get fewer rows.
  static constexpr uint64_t kMaxBlockBytes = 64u << 20;
  static constexpr uint32_t kReadPiece = 4096;
  static constexpr uint32_t kWritePiece = 10240;

  ZOdbcConnection();
  ~ZOdbcConnection();
  ZOdbcConnection(const ZOdbcConnection&) = delete;
  ZOdbcConnection& operator=(const ZOdbcConnection&) = delete;

  // --- connection life --------------------------------------------------------------
  wxString GetDsnName() const;
  // false (and nothing stored) for a name longer than 32 UTF-16 units.
  bool SetDsnName(const wxString& name);
  wxString GetDatabaseName() const;
  bool SetDatabaseName(const wxString& name);
  // Copies the data source, the database and the engine code; not the credentials.
  void CopySettingsFrom(const ZOdbcConnection& other);
  const wxString& GetUserName() const { return m_strUser; }
  const wxString& GetPassword() const { return m_strPassword; }
  bool IsConnected() const { return m_bConnected != 0; }
  // True while the connection is known to be lost and not yet made again.
  bool IsLinkDown() const { return m_bLinkLost != 0 || m_outage.Active(); }
  // During an outage, lets the next use try to reconnect without waiting for the
  // back-off (for a caller that cannot come back later, such as the program's close).
  void ReconnectWithoutDelay() { m_outage.MakeDue(); }
  // `back` is called (on the connection's thread) each time the connection is made
  // again after an outage, once the note that says so was shown: a window that shows
  // what it could not read meanwhile reads it again. Until StopTellingBack with the
  // number returned.
  int TellWhenBack(std::function<void()> back);
  void StopTellingBack(int listener);

  // Logs in to the data source and selects the database. A failure to select it (a
  // missing database too) is shown, with the statement's error text, and gives 0.
  int Connect(const wxString& user, const wxString& password);
  // Whether the last Connect failed because the server has no database of the
  // connection's name.
  bool DatabaseWasMissing() const { return m_bDatabaseMissing; }
  // Frees the caller's statement (when given), logs out, frees the handles; ends an
  // outage (nothing tries to reconnect after a Close).
  void Close(SQLHSTMT* stmt = nullptr);
  // 1 when the connection can be used now, reconnecting when idle for six hours or
  // after the connection was lost (see above).
  int EnsureConnected();
  int Reconnect();

  // Runs one statement that returns no rows. 1 on success (also when no row matched);
  // 0 after showing the driver's error text (an OK button and no icon).
  int ExecuteSql(const wxString& sql);
  int ExecuteSql(const wxString& sql, const SqlParams& params);
  // ExecuteSql for a caller that tells the failure itself (with the stop icon, through
  // ShowLastErrorOnce): 0 with the error text in m_strLastError, shown to nobody, so the
  // failure comes to the operator in the caller's one message.
  int RunSql(const wxString& sql, const SqlParams& params = {});
  // Runs a statement of one row of parameters once for every row of `rows`, sent as one
  // array of parameter sets (every row holds the same kinds in the same places). 1 on
  // success; 0 with the error text in m_strLastError, shown to nobody: the caller reports
  // it, or stores the rows another way (one at a time) and reports what that gives. Not
  // run again after a lost connection, since rows of the array may have been stored.
  int ExecuteSqlRows(const wxString& sql, const std::vector<SqlParams>& rows);

  // Transactions: BeginTransaction switches auto-commit off until Commit or Rollback.
  int BeginTransaction();
  int Commit();
  int Rollback();
  // True from BeginTransaction to Commit or Rollback, also after the session was lost.
  bool InTransaction() const { return m_bInTransaction || m_bTransactionLost; }

  // Whether the current error text has been shown to the operator already.
  bool LastErrorShown() const {
    return !m_strShownError.empty() && m_strShownError == m_strLastError;
  }
  // Shows the current error text (message-box style bits of platform/message_box.h)
  // unless it has been shown already.
  void ShowLastErrorOnce(unsigned style);

  // Rebuilds m_strLastError from the diagnostic records of the statement (or, without
  // one, of the connection, or without that of the environment).
  void CollectErrors(SQLHSTMT stmt);
  // Whether a data source of exactly this name (case-sensitive) is defined.
  int DsnExists(const wxString& name);
  SQLRETURN NextDataSource(wxString& name, SQLUSMALLINT direction, SQLHENV env);

  // --- result blocks ----------------------------------------------------------------
  // Prepares, describes and binds, executes and fetches the first block of up to
  // min(blockRows, 1000) rows. blockRows 0 only describes the columns.
  int OpenQuery(const wxString& sql, SQLHSTMT* stmt, uint16_t blockRows);
  int OpenQuery(const wxString& sql, SQLHSTMT* stmt, uint16_t blockRows,
                const SqlParams& params);
  // As OpenQuery, but on MariaDB the text columns come as UTF-8, as a kept query's do
  // (read them with GetText or the BlockCells readers): the driver copies each cell
  // instead of converting it, which a walk over many thousands of rows feels.
  int OpenQueryWithUtf8Text(const wxString& sql, SQLHSTMT* stmt, uint16_t blockRows,
                            const SqlParams& params);
  int GetFetchedRowCount() const { return static_cast<int>(m_nFetchedRows); }
  // Bytes of the value copied into `buffer`; 0 for NULL, empty, too small a buffer or
  // no open block; -1 when there is no such column. Text values come with their zero
  // terminator, so the buffer must hold the value and the terminator.
  int GetValue(int row, const wxString& column, void* buffer, uint32_t size) const;
  int GetValueByIndex(int row, int column, void* buffer, uint32_t size) const;
  // 1 when the cell is NULL; an empty text is not NULL (GetValue gives 0 for both).
  int IsNull(int row, int column) const;
  // The cell as text, whatever its binding (wide, narrow, numbers); empty for NULL.
  wxString GetText(int row, int column) const;
  int16_t FindColumn(const wxString& name) const;
  int16_t GetColumnCount() const { return m_nColumns; }
  const ZColumn* GetColumn(int index) const;
  // 0 also for a statement whose block a later query or statement released.
  int FetchNext(SQLHSTMT* stmt);
  // Whether the last FetchNext that gave 0 failed (its text in m_strLastError), rather
  // than reaching the end of the rows.
  bool LastFetchFailed() const { return m_bLastFetchFailed; }
  // For tests, on every connection of the program: called before a FetchNext asks the
  // driver for the next block, with the text of the query whose rows it fetches; true
  // makes that fetch fail as a failure of the driver does. The driver in use reads whole
  // results at once, so only this shows how a reader takes a fetch that fails after its
  // query opened. Set it while no other thread fetches; an empty one plans no failure.
  using FetchFault = std::function<bool(const wxString& sql)>;
  static void SetFetchFaultForTest(FetchFault fault);
  void FreeStatement(SQLHSTMT* stmt);
  int AllocStatement(SQLHSTMT* stmt);
  void ReleaseResultSet(SQLHSTMT stmt);
  uint32_t GetRowSize() const { return m_rowSize; }

  // --- kept queries -----------------------------------------------------------------
  // A query run again and again with new values (a record read by its address): its
  // text is prepared once per login and its columns are bound again only when another
  // result used the block in between. On MariaDB its text columns come as UTF-8 (read
  // them with GetText or the BlockCells readers), which spares the driver a character
  // conversion of every cell on every run. The returned query lives as long as the
  // connection (so keep fixed texts only); a new login (after a loss or an idle time)
  // prepares it again.
  ZKeptQuery* KeepQuery(const wxString& sql, uint16_t blockRows);
  // Binds the values, executes and fetches the first block, as OpenQuery does (with its
  // run once more after a lost connection). Read the block with GetValue... and
  // FetchNext(&query->stmt); end the result with CloseKeptQuery, never FreeStatement.
  int RunKeptQuery(ZKeptQuery* query, const SqlParams& params);
  // Ends the result of the last run; the query stays prepared.
  void CloseKeptQuery(ZKeptQuery* query);

  // --- binary columns ---------------------------------------------------------------
  // Reads column 1 of the first row into `buffer`, in pieces of 4096 bytes.
  int ReadBlob(const wxString& sql, CBlobBuffer& buffer, SQLSMALLINT valueType = SQL_C_BINARY);
  // Runs a statement with one `?` bound to the buffer's bytes, sent in pieces of
  // 10240 bytes. 1 only when the server accepted the statement; an empty buffer
  // writes NULL and gives 0.
  int WriteBlob(const wxString& sql, CBlobBuffer& buffer, SQLSMALLINT valueType = SQL_C_BINARY,
                SQLSMALLINT sqlType = SQL_LONGVARBINARY);
  // Piece sizes of the last ReadBlob or WriteBlob, for diagnostics.
  const std::vector<uint32_t>& LastBlobPieces() const { return m_blobPieces; }

  // The millisecond clock of the idle rule and of the reconnect back-off (a monotonic
  // clock by default).
  void SetTickSource(std::function<uint64_t()> ticks);

  int m_nEngine = kEngineFiles;
  wxString m_strLastError;

 private:
  uint64_t Now() const;
  void Stamp() { m_tLastActivity = Now(); }
  // Allocates the handles, logs in and selects the database; Connect without its
  // handling of the loss mark.
  int Login(const wxString& user, const wxString& password);
  // Runs USE for the connection's database; a failure is collected into m_strLastError.
  int SelectDatabase();
  int DriverLogin(const wxString& user, const wxString& password);
  // OpenQuery's and OpenQueryWithUtf8Text's attempts, and the single one without
  // EnsureConnected.
  int RunStatement(const wxString& sql, const SqlParams& params);
  int OpenBlockQuery(const wxString& sql, SQLHSTMT* stmt, uint16_t blockRows, const SqlParams& params,
                     bool textAsUtf8);
  int RunQuery(const wxString& sql, SQLHSTMT* stmt, uint16_t blockRows, const SqlParams& params,
               bool textAsUtf8);
  int PrepareAndBind(const wxString& sql, SQLHSTMT stmt, const SqlParams& params,
                     BoundParams& bound);
  int BindParams(SQLHSTMT stmt, const SqlParams& params, BoundParams& bound);
  // On MariaDB the login sets the session to utf8mb4, and text parameters go to the
  // driver as UTF-8: its own conversion of UTF-16 parameters cuts a text with characters
  // outside the basic plane short, and costs more than ours.
  bool IsMariaDb() const { return m_nEngine == kEngineMariaDB || m_nEngine == kEngineMariaDBAlt; }
  // RunKeptQuery's single attempt.
  int RunKeptOnce(ZKeptQuery* query, const SqlParams& params);
  // Frees the handles of the kept queries (before a logout, which would free them).
  void ForgetKeptQueries();
  // `textAsUtf8` binds wide text columns as narrow text, which the MariaDB session
  // (utf8mb4) fills with UTF-8.
  int DescribeAndBind(SQLHSTMT stmt, uint16_t blockRows, bool textAsUtf8 = false);
  int EndTransaction(SQLSMALLINT completion);
  // Sets the error text of a new failure (one not shown yet).
  void SetLastError(const wxString& text);
  // The connection's own message of a transaction lost with its session (stop icon).
  void ShowLastError();
  // The box of a statement that failed, which is the only message of the failure where
  // no caller tells it: the driver's text, an OK button and no icon.
  void ShowFailedStatement();
  // ExecuteSql and RunSql: `show` tells the failure in the connection's own box.
  int Execute(const wxString& sql, const SqlParams& params, bool show);
  // After a failed attempt of a statement: whether it may run once more (the connection
  // was found lost outside a transaction). A loss inside a transaction fails the whole
  // transaction (LoseTransaction).
  bool RunAgainAfterFailure(int pass);
  // A failure that found the session lost inside a transaction fails the transaction.
  void FailTransactionIfLost();
  void LoseTransaction();
  // Close without ending an outage: the logout of Connect and Reconnect.
  void Drop(SQLHSTMT* stmt);
  // EnsureConnected's paths for a lost connection.
  int ReconnectQuietly();
  int RecoverLostLink();
  int RetryDuringOutage();
  void BeginOutage(const wxString& failure, const wxString& reconnectFailure);

  SQLHENV m_hEnv = SQL_NULL_HENV;
  SQLHDBC m_hDbc = SQL_NULL_HDBC;
  int m_bConnected = 0;
  bool m_bDatabaseMissing = false;
  // The last login got in but could not select the database.
  bool m_bDatabaseNotSelected = false;
  wxString m_strDsnInUse;
  wxString m_strUser;
  wxString m_strPassword;
  char16_t m_szDsn[kNameCapacity] = {};
  char16_t m_szDatabase[kNameCapacity] = {};
  uint64_t m_tLastActivity = 0;
  std::function<uint64_t()> m_ticks;
  int m_bLinkLost = 0;          // a diagnostic said the connection is gone
  bool m_bInTransaction = false;
  // The session was lost inside the caller's transaction: statements fail until Commit
  // or Rollback.
  bool m_bTransactionLost = false;
  wxString m_strShownError;  // the error text last shown
  bool m_bReconnecting = false;  // inside a login after a loss: show no error box
  ZOdbcOutage m_outage;
  std::vector<std::pair<int, std::function<void()>>> m_backListeners;
  int m_nextBackListener = 0;

  std::vector<ZColumn> m_pColumns;
  // The open result's bound block, in m_blockStorage; null when no result is bound.
  uint8_t* m_arRow = nullptr;
  // The block's storage, kept from one result to the next up to kKeptBlockBytes: a run
  // of queries reuses it instead of mapping and faulting in fresh pages for each.
  static constexpr uint64_t kKeptBlockBytes = 8u << 20;
  std::unique_ptr<uint8_t[]> m_blockStorage;
  uint64_t m_blockCapacity = 0;
  // The statement whose columns are bound into m_arRow; only it may fetch.
  SQLHSTMT m_hBoundStmt = SQL_NULL_HSTMT;
  wxString m_strBoundSql;  // its text
  uint32_t m_rowSize = 0;
  int16_t m_nColumns = 0;
  SQLULEN m_nFetchedRows = 0;
  bool m_bLastFetchFailed = false;

  std::vector<uint32_t> m_blobPieces;

  std::vector<std::unique_ptr<ZKeptQuery>> m_keptQueries;
};

}  // namespace vigil
