#pragma once
// Where the stand-in server writes events, as the real server does: 100-byte records
// appended to the day file "%04d%02d%02d.msg" of an event folder, or rows of the SQL
// table "Eventlog" over ODBC.
#include <cstdint>
#include <string>

#include "datastore/files/day_file_writer.h"
#include "datastore/records/event_record.h"

namespace vigil::sim {

class DayFileSink {
 public:
  explicit DayFileSink(std::string folder) : m_folder(std::move(folder)) {}

  // The day file of the record's date (bytes 7 to 9; today when they are no date).
  std::string PathFor(const EventRecord& record) const;
  // Appends bytes `offset` to `offset + count` of the record; false with `error` set on
  // failure. A record is appended under the day file's writer lock (datastore/files/day_file_writer.h),
  // which completes a fragment a crashed writer left; the lock is held from the record's
  // first byte to its last, so a record written in parts is never completed by another
  // writer in between.
  bool Append(const EventRecord& record, size_t offset, size_t count, std::string& error);

 private:
  std::string m_folder;
  DayFileWriter m_writer;  // open while a record is written in parts
};

class EventlogSink {
 public:
  EventlogSink() = default;
  ~EventlogSink();
  EventlogSink(const EventlogSink&) = delete;
  EventlogSink& operator=(const EventlogSink&) = delete;

  // Connects with an ODBC connection string and creates "Eventlog" when it is missing.
  // The table stamps TM_REC (the store time) itself: the client's own insert of an
  // operator event does not name it.
  bool Open(const std::string& connection, std::string& error);
  // Inserts the record as one row; its REC_INDEX in `recIndex`. A connection found lost
  // (the database server restarted) is made again and the row inserted on it; while
  // the server cannot be reached, each insert fails with the reason and the next one
  // tries to connect again.
  bool Insert(const EventRecord& record, uint64_t& recIndex, std::string& error);

 private:
  bool Connect(std::string& error);
  void Disconnect();
  bool ReadInsertedIndex(uint64_t& recIndex, std::string& error);
  bool Execute(const std::string& sql, std::string& error);
  // The first diagnostic's text; marks the connection lost when a diagnostic says so.
  std::string Diagnose(short handleType, void* handle);

  std::string m_connection;
  void* m_env = nullptr;
  void* m_dbc = nullptr;
  bool m_lost = false;
};

}  // namespace vigil::sim
