/*
 * Changes the picture mark of a stored event in place. The database mode selects the way: one byte
 * of the day file, found by the record index, or an UPDATE statement worded for the connection's
 * engine.
 */
#include "eventlog/view/log_image.h"

#include "datastore/records/event_record.h"

#include <cstddef>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vigil {

namespace {

constexpr uint64_t kRecordSize = sizeof(EventRecord);
constexpr uint64_t kMarkOffset = offsetof(EventRecord, LOG_IMAGE);

bool WriteFileMark(const wxString& path, uint64_t recIndex, uint8_t mark) {
  // Rejects an index whose byte position would wrap around 64 bits and land in some other record.
  if (recIndex > (UINT64_MAX - kMarkOffset) / kRecordSize) return false;
  const uint64_t offset = recIndex * kRecordSize + kMarkOffset;
  const wxScopedCharBuffer name = path.fn_str();
  struct stat st {};
  // A size equal to `offset` means the file ends just before the mark, and writing there would
  // extend it. Index 2 has its mark at byte 293, so the file needs at least 294 bytes.
  if (::stat(name, &st) != 0 || static_cast<uint64_t>(st.st_size) <= offset) return false;
  // The server keeps appending to the file: open it for writing only, without truncating.
  const int fd = ::open(name, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = ::pwrite(fd, &mark, 1, static_cast<off_t>(offset)) == 1;
  ::close(fd);
  return written;
}

}  // namespace

wxString LogImageUpdateSql(int engine, uint64_t recIndex, uint8_t mark) {
  const auto index = static_cast<unsigned long long>(recIndex);
  switch (engine) {
    case ZOdbcConnection::kEngineMariaDB:
    case ZOdbcConnection::kEngineMariaDBAlt:
      // Two hex digits are always written, since an X'' literal needs an even number of them: mark
      // 5 becomes X'05'.
      return wxString::Format("UPDATE `Eventlog` SET `LOG_IMAGE` = X'%02X' WHERE REC_INDEX = %llu ;",
                              unsigned(mark), index);
    case ZOdbcConnection::kEngineMSSQL:
      return wxString::Format("UPDATE Eventlog SET LOG_IMAGE = 0x%02X WHERE REC_INDEX = %llu ;",
                              unsigned(mark), index);
    default:
      return wxString();
  }
}

wxString DayFilePath(const wxString& eventFolder, int year, int month, int day) {
  return eventFolder + wxString::Format("%04d%02d%02d.msg", year, month, day);
}

bool UpdateLogImage(int dbMode, const wxString& dayFile, ZOdbcConnection& conn, uint64_t recIndex,
                    uint8_t mark) {
  if (dbMode == 0) return WriteFileMark(dayFile, recIndex, mark);
  const wxString sql = LogImageUpdateSql(conn.m_nEngine, recIndex, mark);
  // An engine without a statement gives false here before anything is sent to the connection.
  return !sql.empty() && conn.ExecuteSql(sql) == 1;
}

}  // namespace vigil
