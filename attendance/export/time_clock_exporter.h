#pragma once
// The punch-record exporter: attendance events (punches) become lines of the time-clock
// export file that an outside payroll program reads, in the layout of the attendance
// settings. Lines go into a working copy in the temporary folder ("Files"/"PathTmp",
// default "Files"/"Path" + "Tmp/"); FinishOutputFile publishes it to the output folder.
//
// Calling order, per exported day: PrepareOutputFile, any number of WriteRecordLine (or,
// for many lines, QueueRecordLine and at the end WriteQueuedLines), FinishOutputFile;
// the working copy stays open in between. One thread at a time; the drivers serialise on
// the named export semaphore from PrepareOutputFile to FinishOutputFile.
//
// Failures are never silent: a line that could not be written is reported as Failed
// (and LastError says why), never counted as written; a write that fails part way is
// taken back, so the file never ends in half a line.
#include "attendance/export/punch_forms.h"
#include "attendance/export/punch_lookup.h"
#include "datastore/records/event_record.h"
#include "shell/settings/attendance_settings.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vigil {

enum class PunchLineResult { Filtered, Written, Failed };

// Receives the result of each line of an export.
using PunchLineNote = std::function<void(PunchLineResult)>;

// The reader selection of the settings: every reader when "ATT_CHK_READER" is 0, else
// the 32 entries (area and door in huge-door-group mode, else the door alone).
bool IsAttendanceReader(const AttendanceSettings& settings, bool hugeDoorGroupMode, uint8_t area,
                        uint8_t door);

class CTimeClockExporter {
 public:
  // `settings` and `lookup` must outlive the exporter.
  CTimeClockExporter(const AttendanceSettings& settings, PunchLookup& lookup);
  ~CTimeClockExporter();
  CTimeClockExporter(const CTimeClockExporter&) = delete;
  CTimeClockExporter& operator=(const CTimeClockExporter&) = delete;

  // Chooses folders and file name for the day and opens the working copy: appended to
  // when `append` (forced for a monthly file unless `allowTruncate`), else emptied.
  // False when the working copy cannot be opened (LastError says why).
  bool PrepareOutputFile(int year, int month, int day, bool append, bool allowTruncate);
  // Filters the record and, when it passes, appends its line at once (after any lines
  // still queued). `outTimes` are the out times of in/out pairs, in slot order: each time
  // field followed by a skipped slot prints the record's time together with the next
  // out time not yet printed, or the record's time alone once none is left (see
  // PairedTimeSlots).
  PunchLineResult WriteRecordLine(const EventRecord& record, const std::vector<PunchTime>& outTimes = {});
  // The same for exports of many lines: the line is queued and the queue written a block
  // at a time. `note` receives the line's result: Filtered at once (and false comes
  // back), Written or Failed when its block is written. The lines still queued must be
  // written with WriteQueuedLines before FinishOutputFile.
  bool QueueRecordLine(const EventRecord& record, const std::vector<PunchTime>& outTimes,
                       const PunchLineNote& note);
  // Writes the queued lines; `note` receives Written or Failed for each, in order. A
  // block that does not fit whole (a full disk) is taken back and written line by line:
  // the lines that fit stay, each line that does not is reported and taken back.
  void WriteQueuedLines(const PunchLineNote& note);
  // Copies the working copy to the output folder (through a temporary name, so the
  // reader of the output file never sees half a file); an empty working copy is
  // removed and the output folder left alone. False when publishing failed.
  bool FinishOutputFile();

  // The line of a record as WriteRecordLine would write it (without leading and ending
  // texts and line end); nullopt when the record is filtered out.
  std::optional<wxString> FormatLine(const EventRecord& record, const std::vector<PunchTime>& outTimes = {});

  // How many out times a line prints: the time fields in slots 1 to 9 followed by a
  // skipped slot. A sorted export takes that many of the user's next punches as the out
  // times of a punch's line, and writes no line of their own for them.
  int PairedTimeSlots() const;

  // The record is a punch of a selected reader, complete and of type 1: the records
  // that WriteRecordLine may export.
  bool Accepts(const EventRecord& record);

  // Printed by field kind 21; '?' until set.
  void SetClassLetter(wchar_t letter) { m_classLetter = letter; }
  wchar_t ClassLetter() const { return m_classLetter; }

  const wxString& FileName() const { return m_fileName; }
  const wxString& OutputFolder() const { return m_outputFolder; }
  const wxString& TempFolder() const { return m_tempFolder; }
  wxString WorkingCopyPath() const { return m_tempFolder + m_fileName; }
  wxString OutputPath() const { return m_outputFolder + m_fileName; }
  const wxString& LastError() const { return m_error; }

 private:
  enum class WriteOutcome { Written, TakenBack, PartLeft };

  void LoadUser(const EventRecord& record);
  // The record's line (UTF-8, without leading and ending texts and line end) into
  // m_line; false when the record is filtered out.
  bool BuildLine(const EventRecord& record, const std::vector<PunchTime>& outTimes);
  void AppendField(int kind, const EventRecord& record, const std::optional<PunchTime>& outTime);
  void AppendFunctionCode(const EventRecord& record);
  void AppendDoorNumber(const EventRecord& record);
  uint32_t CardValue(const EventRecord& record);
  void AppendRowNumber(const std::string& symbol);
  void SetSeparator(int code);
  // m_line with the leading and ending texts and the line end, in the file's encoding,
  // at the end of the queue.
  void QueueLine();
  // False (with LastError) when the working copy was not prepared or was removed.
  bool WorkingCopyWritable();
  // Writes `size` bytes at the write position (after the byte-order mark at the start of
  // a file that asks for one); a write that fails part way is taken back.
  WriteOutcome WriteAtEnd(const char* data, size_t size);
  void CloseWorkingCopy();
  bool Fail(const wxString& what, int err);

  const AttendanceSettings& m_settings;
  PunchLookup& m_lookup;
  PunchDate m_eventDate;  // the current record's date, made valid
  UserRecord m_user{};
  bool m_userFound = false;
  int m_userAddress = 0;
  std::string m_separatorBytes;  // UTF-8; empty for none
  wxString m_fileName, m_outputFolder, m_tempFolder;
  std::string m_doorPadding;  // UTF-8
  uint64_t m_doorPaddingChanges = UINT64_MAX;  // the profile's change count when read
  bool m_prepared = false;
  int m_fd = -1;                // the working copy, open from preparing to finishing
  bool m_asciiAsIs = false;     // ASCII lines need no conversion
  int64_t m_writePosition = 0;
  int m_rowCounter = 0;
  wchar_t m_classLetter = L'?';
  std::string m_line;              // the line being built, UTF-8
  std::string m_queue;             // queued lines, in the file's encoding
  std::vector<size_t> m_lineEnds;  // where each queued line ends in m_queue
  wxString m_error;
};

}  // namespace vigil
