#pragma once
// The server stand-in started for one test, writing events into an event folder, and
// its control connection (one command line, one answer line).
#include "datastore/records/event_record.h"
#include "program_harness.h"

#include <string>

namespace vigil::test {

class SimEvents {
 public:
  // Starts vigilserver-sim writing events into day files of `eventFolder`, or, when `odbc`
  // is not empty, into "Eventlog" of that connection; connects to its control port.
  SimEvents(const std::string& eventFolder, const std::string& logFile,
            const std::string& odbc = std::string());
  ~SimEvents();
  SimEvents(const SimEvents&) = delete;
  SimEvents& operator=(const SimEvents&) = delete;

  bool Connected() const { return m_control >= 0; }
  // The client port.
  int Port() const { return m_port; }
  // Sends one command; the answer line ("OK ..." or "ERR ...").
  std::string Command(const std::string& line);
  // EVENT: the whole record at once.
  std::string Event(const EventRecord& record);
  // EVENT-BEGIN with the first `bytes` bytes, then EVENT-END for the rest.
  std::string EventBegin(const EventRecord& record, int bytes);
  std::string EventEnd();

 private:
  ChildProcess m_process;
  int m_control = -1;
  int m_port = 0;
  std::string m_buffered;
};

// 200 upper-case hex digits of a record.
std::string RecordHex(const EventRecord& record);

}  // namespace vigil::test
