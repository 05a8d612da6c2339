#include "access/cardtext/card_text_import.h"

#include "access/cardtext/card_text_line.h"
#include "access/cardtext/door_set_lines.h"
#include "datastore/files/stdio_file_ex.h"
#include "datastore/odbc/held_transaction_loss.h"
#include "datastore/user_record_reader.h"
#include "datastore/users_not_stored.h"
#include "platform/system_error.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

namespace vigil {

namespace {

constexpr size_t kMaxLineChars = 511;
constexpr size_t kMinLineChars = 5;

uint32_t CardOf(const UserRecord& rec) { return uint32_t(rec.tag1) << 16 | rec.tag0; }

// What a transaction rolled back took from the import.
wxString UsersNotImportedText(size_t users) {
  return wxString::Format("the database did not store the last %u users read; they were not imported",
                          unsigned(users));
}

// The cards of the addresses from the search start on, read once when a line first
// needs the search, and kept up to date as the import stores users. An address the
// import has filled is never free again, even when its line carried no card.
class CardSearch {
 public:
  CardSearch(CClientRecordStore& store, ZOdbcConnection& conn, int first, int count)
      : m_store(store), m_conn(conn), m_first(std::max(first, 0)), m_count(count) {}

  // The address for a line with `card` (or none; 0:0 counts as none); false with `error` when the cards
  // cannot be read. `address` is -1 when neither the card nor a free address is found;
  // `found` tells that the card's user was found.
  bool Find(const std::optional<uint32_t>& card, int& address, bool& found, wxString& error) {
    address = -1;
    found = false;
    if (!Load(error)) return false;
    if (card && *card != 0) {  // 0:0 is no card: every free address holds it
      for (size_t i = 0; i < m_cards.size(); ++i)
        if (m_cards[i] == *card) {
          address = m_first + int(i);
          found = true;
          return true;
        }
    }
    for (size_t i = 0; i < m_cards.size(); ++i)
      if (m_cards[i] == 0 && !m_filled[i]) {
        address = m_first + int(i);
        return true;
      }
    return true;
  }

  void Stored(int address, const UserRecord& rec) {
    if (m_cards.empty() || address < m_first || address >= m_first + int(m_cards.size())) return;
    m_cards[size_t(address - m_first)] = CardOf(rec);
    m_filled[size_t(address - m_first)] = true;
  }

 private:
  bool Load(wxString& error) {
    if (m_loaded) return true;
    UserRecordReader reader(m_store, m_conn, m_first, m_count - 1);
    int address = 0;
    UserRecord rec;
    while (reader.Next(address, rec)) {
      m_cards.push_back(CardOf(rec));
      m_filled.push_back(false);
    }
    if (reader.Failed()) {
      error = reader.ErrorText();
      return false;
    }
    m_loaded = true;
    return true;
  }

  CClientRecordStore& m_store;
  ZOdbcConnection& m_conn;
  int m_first;
  int m_count;
  bool m_loaded = false;
  std::vector<uint32_t> m_cards;
  std::vector<bool> m_filled;
};

// The users imported since the last commit, with the door-group sets their lines gave.
// In SQL mode they are kept here and stored together in one transaction, each set after
// the users and only for a user the table took; in file mode each user is stored at
// once, then his set. Downloads run once their users are stored for good.
class StoreBatch {
 public:
  StoreBatch(CClientRecordStore& store, ZOdbcConnection& conn, int size, ImportedUserDownload download)
      : m_store(store), m_conn(conn), m_sql(store.m_bDbMode != 0), m_size(size > 0 ? size : 1),
        m_download(std::move(download)) {}
  ~StoreBatch() {
    if (m_open) m_conn.Rollback();
  }
  StoreBatch(const StoreBatch&) = delete;
  StoreBatch& operator=(const StoreBatch&) = delete;

  // Before the first store of a user.
  bool Open(wxString& error) {
    if (!m_sql || m_open) return true;
    if (!m_conn.BeginTransaction()) {
      error = "the database refused a transaction: " + m_conn.m_strLastError;
      return false;
    }
    m_open = true;
    return true;
  }

  // The record of `address` as this import left it, when it has not reached the store yet.
  const UserRecord* Pending(int address) const {
    if (!m_sql) return nullptr;
    for (auto it = m_pending.rbegin(); it != m_pending.rend(); ++it)
      if (it->first == address) return &it->second;
    return nullptr;
  }

  // `set`, when given, is the user's own door-group set, stored after him.
  bool Store(int address, const UserRecord& rec, const std::optional<UserDoorGroupSet>& set, wxString& error) {
    m_pending.emplace_back(address, rec);
    if (set) m_sets.emplace_back(address, *set);
    if (!m_sql) {
      if (!m_store.WriteUserRecord(m_conn, address, m_pending.back().second)) {
        m_pending.pop_back();
        m_sets.clear();
        error = wxString::Format("the user at address %d could not be stored", address);
        return false;
      }
      if (!StoreSets({}, error)) return false;
    }
    return int(m_pending.size()) < m_size || Commit(error);
  }

  bool Commit(wxString& error) {
    if (m_open) {
      m_open = false;
      std::vector<UserNotStored> refused;
      std::set<int> left;
      wxString setError;
      const bool stored = m_store.WriteUserRecordsSql(m_conn, m_pending, refused);
      for (const UserNotStored& user : refused) left.insert(user.address);
      // A user the table refused gets none of his other records either.
      const bool committed = stored && StoreSets(left, setError) && m_conn.Commit();
      if (!committed) {
        // A commit that failed has told nothing yet: its driver's text goes with the error.
        if (stored && setError.empty() && !m_conn.LastErrorShown()) setError = m_conn.m_strLastError.Strip(wxString::both);
        m_conn.Rollback();
        // The set this thread keeps may be one the rollback took back.
        m_store.ForgetUserDoorGroupSet();
        error = UsersNotImportedText(m_pending.size());
        if (!setError.empty()) error = setError + "; " + error;
        m_dropped = m_pending.size();
        m_pending.clear();
        m_sets.clear();
        return false;
      }
      // The users the database refused are neither counted nor sent to controllers.
      std::erase_if(m_pending, [&](const auto& entry) { return left.count(entry.first) != 0; });
      m_notStored.insert(m_notStored.end(), refused.begin(), refused.end());
    }
    m_committed += int(m_pending.size());
    if (m_download)
      for (const auto& [address, rec] : m_pending) m_download(address, rec);
    m_pending.clear();
    return true;
  }

  // The users the database refused for their values.
  const std::vector<UserNotStored>& NotStored() const { return m_notStored; }

  // Ends the import early: in SQL mode the users not committed are not stored.
  void Abandon() {
    if (m_open) {
      m_open = false;
      m_conn.Rollback();
      m_dropped = m_pending.size();
      m_pending.clear();
      m_sets.clear();
    }
    wxString unused;
    if (!m_sql) Commit(unused);
  }

  int Committed() const { return m_committed; }
  // The users read into the last transaction rolled back.
  size_t Dropped() const { return m_dropped; }

 private:
  // The sets kept, in the order of their lines, but those of the users `refused`.
  bool StoreSets(const std::set<int>& refused, wxString& error) {
    std::vector<std::pair<int, UserDoorGroupSet>> sets;
    sets.swap(m_sets);
    for (const auto& [address, set] : sets) {
      if (refused.count(address)) continue;
      *m_store.GetUserDoorGroupSet(m_conn, address) = set;
      if (m_store.SaveUserDoorGroupSet(m_conn) != 1) {
        error = wxString::Format("the door-group set of the user at address %d could not be stored", address);
        return false;
      }
    }
    return true;
  }

  CClientRecordStore& m_store;
  ZOdbcConnection& m_conn;
  bool m_sql;
  int m_size;
  ImportedUserDownload m_download;
  bool m_open = false;
  int m_committed = 0;
  size_t m_dropped = 0;  // users of the last transaction rolled back
  std::vector<std::pair<int, UserRecord>> m_pending;
  std::vector<std::pair<int, UserDoorGroupSet>> m_sets;  // not stored yet
  std::vector<UserNotStored> m_notStored;
};

class LineReader {
 public:
  explicit LineReader(CStdioFileEx& file) : m_file(file) {}

  // The next line of the file, or the line handed back; false at the end of the file.
  bool Next(wxString& line, bool& handedBack) {
    handedBack = m_back.has_value();
    if (m_back) {
      line = std::move(*m_back);
      m_back.reset();
      return true;
    }
    if (!m_file.ReadString(line)) return false;
    ++m_number;
    return true;
  }
  void HandBack(wxString line) { m_back = std::move(line); }
  int Number() const { return m_number; }
  // The system's error number when the last read failed rather than reached the end.
  int ReadError() const { return m_file.LastError(); }

 private:
  CStdioFileEx& m_file;
  std::optional<wxString> m_back;
  int m_number = 0;
};

class Importer {
 public:
  Importer(const CardTextImport& import, CStdioFileEx& file)
      : m_import(import), m_loss(import.conn), m_lines(file),
        m_search(import.store, import.conn, import.layout.importSearchStart, import.userCount),
        m_batch(import.store, import.conn, import.usersPerTransaction,
                import.layout.importDownload ? import.download : ImportedUserDownload()) {}

  void Run(CardTextImportResult& result) {
    wxString line;
    bool handedBack = false;
    if (!m_lines.Next(line, handedBack)) return;  // the header
    while (result.failure.empty() && m_noRoom.empty() && m_lines.Next(line, handedBack)) {
      if (m_import.tick) m_import.tick();
      if (!handedBack && line.length() < kMinLineChars) break;
      if (OrphanDoorSetLine(line, result)) continue;
      m_userPassedOver = true;  // until the line is imported
      if (TooLong(line, result)) continue;
      ImportLine(line, result);
    }
    if (result.failure.empty() && m_noRoom.empty() && m_lines.ReadError() != 0)
      result.failure = wxString::Format("The file could not be read after line %d: %s", m_lines.Number(),
                                        SystemErrorText(m_lines.ReadError()));
    // Running out of addresses ends the import as the end of the file does: the users
    // read before are stored.
    if (result.failure.empty() && m_batch.Commit(result.failure)) result.failure = m_noRoom;
    else m_batch.Abandon();
    // A lost session is told once, with the users it took back.
    const wxString lost = m_loss.Take();
    if (!lost.empty())
      result.failure = wxString::Format("Line %d: %s\n", m_lines.Number(), UsersNotImportedText(m_batch.Dropped())) + lost;
    result.usersStored = m_batch.Committed();
    if (!m_batch.NotStored().empty()) {
      result.passedOver.emplace_back();
      result.passedOver.back().Set(0, UsersNotStoredText(m_batch.NotStored()));
    }
  }

 private:
  // A door-set line that no user line of door group 255 took is never read as a user:
  // those of a user line passed over go with it, any other is named.
  bool OrphanDoorSetLine(const wxString& line, CardTextImportResult& result) {
    if (!IsDoorSetLine(line)) return false;
    if (!m_userPassedOver) PassOver(result, "the door-set line follows no user of door group 255");
    return true;
  }

  bool TooLong(const wxString& line, CardTextImportResult& result) {
    if (line.length() <= kMaxLineChars) return false;
    PassOver(result, wxString::Format("the line is longer than %u characters", unsigned(kMaxLineChars)));
    return true;
  }

  void PassOver(CardTextImportResult& result, const wxString& why) {
    result.passedOver.emplace_back();
    result.passedOver.back().Set(m_lines.Number(), why);
  }

  void Fail(CardTextImportResult& result, const wxString& why) {
    result.failure = wxString::Format("Line %d: %s", m_lines.Number(), why);
  }

  void ImportLine(const wxString& text, CardTextImportResult& result) {
    const CardTextLine line = ParseCardTextLine(text, m_import.layout);
    if (!line.refused.empty()) return PassOver(result, line.refused);
    UserRecord rec{};
    int address = -1;
    if (line.address) {
      if (*line.address < 0 || *line.address >= m_import.userCount) {
        PassOver(result, wxString::Format("address %lld is outside 0 to %d", *line.address, m_import.userCount - 1));
        return;
      }
      address = int(*line.address);
    } else {
      bool found = false;
      wxString error;
      if (!m_search.Find(line.card, address, found, error)) return Fail(result, error);
      if (address < 0) {
        m_noRoom = wxString::Format("Line %d: no user has the card and no address from %d on is free; the "
                                    "import ended there",
                                    m_lines.Number(), m_import.layout.importSearchStart);
        return;
      }
      if (found) {
        if (const UserRecord* pending = m_batch.Pending(address))
          rec = *pending;
        else if (!m_import.store.ReadUserRecord(m_import.conn, address, rec))
          return Fail(result, wxString::Format("the user at address %d cannot be read", address));
      }
    }
    wxString error;
    if (!m_batch.Open(error)) return Fail(result, error);
    m_userPassedOver = false;
    ApplyCardTextLine(line, rec, m_import.names);
    std::optional<UserDoorGroupSet> set;
    if (line.doorGroup && rec.doorGroup == 0xFF) set = ReadDoorSet(result);
    m_search.Stored(address, rec);
    if (!m_batch.Store(address, rec, set, error)) Fail(result, error);
  }

  // The door-set lines after the user's line: the set is rebuilt from them alone and
  // given when they allowed a door (the stored set stays otherwise). The first line
  // that is no door-set line is handed back as the next user line.
  std::optional<UserDoorGroupSet> ReadDoorSet(CardTextImportResult& result) {
    UserDoorGroupSet set{};
    int pairs = 0;
    wxString line;
    bool handedBack = false;
    while (m_lines.Next(line, handedBack)) {
      wxString trimmed = line;
      trimmed.Trim(true).Trim(false);
      if (trimmed.empty()) continue;
      if (!trimmed.StartsWith("#")) {
        m_lines.HandBack(line);
        break;
      }
      if (TooLong(line, result)) continue;
      wxString problem;
      pairs += ReadDoorSetLine(trimmed, set, problem);
      if (!problem.empty()) PassOver(result, problem);
    }
    if (pairs == 0) return std::nullopt;
    return set;
  }

  const CardTextImport& m_import;
  ZHeldTransactionLoss m_loss;
  LineReader m_lines;
  CardSearch m_search;
  StoreBatch m_batch;
  wxString m_noRoom;  // set when a line found no address: the import ends before it
  bool m_userPassedOver = false;  // the last user line was not imported
};

}  // namespace

CardTextImportResult ImportUserText(const CardTextImport& import, const wxString& path) {
  CardTextImportResult result;
  CStdioFileEx file;
  int error = 0;
  if (!file.Open(path, CStdioFileEx::modeRead | CStdioFileEx::shareDenyNone | CStdioFileEx::typeText, &error)) {
    result.failure = wxString::Format("Cannot open file:%s !", path) + "\n" + SystemErrorText(error);
    return result;
  }
  result.opened = true;
  Importer(import, file).Run(result);
  return result;
}

}  // namespace vigil
