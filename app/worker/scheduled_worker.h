#pragma once
// The background worker of the main window: once a minute (by the clock it is given) it
// runs the scheduled jobs, the punch export and the card text import and export, holding
// the named export semaphore for the whole pass so that no other punch export writes
// meanwhile. No job runs from 23:56 to 23:59; a new day always starts the punch export's
// repeat afresh, even when no pass ran in those minutes (the program was busy or asleep).
#include "app/worker/card_text_schedule.h"
#include "app/worker/punch_schedule.h"
#include "attendance/export/punch_export_drivers.h"
#include "platform/named_semaphore.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace vigil {

class Profile;

struct WorkerServices {
  Profile* profile = nullptr;     // the settings, read at each pass
  wxString semaphoreName;         // the punch exports' semaphore, created by the program
  PunchEventSource events;        // where punches are read (the worker's own connection)
  std::function<std::unique_ptr<PunchLookup>()> makeLookup;
  CardTextJob importCards;
  CardTextJob exportCards;
  std::function<void(const wxString&)> report;  // a failure the operator should see
};

class ScheduledWorker {
 public:
  enum class PassOutcome { Waiting, Busy, Ran };

  explicit ScheduledWorker(WorkerServices services);
  ~ScheduledWorker();  // stops the thread
  ScheduledWorker(const ScheduledWorker&) = delete;
  ScheduledWorker& operator=(const ScheduledWorker&) = delete;

  // One pass at the local time `now`: Waiting when nothing is due in this minute (or it
  // lies in 23:56..23:59), Busy when the semaphore stayed taken for 5 ms, Ran when the
  // minute's jobs ran. Waiting also when the semaphore does not exist (reported once).
  PassOutcome Pass(const wxDateTime& now);

  // Runs passes on a thread of its own, with a second's rest after each pass that did
  // not find the semaphore taken.
  void Start(std::function<wxDateTime()> clock);
  // Ends the thread after the pass in progress; returns once it has ended.
  void Stop();
  // Asks the thread to end after the pass in progress, without waiting for it.
  void RequestStop();
  // Waits at most `limit` for the thread to end its last pass; whether it has (also
  // when it never ran).
  bool WaitForEnd(std::chrono::milliseconds limit);
  bool Running() const { return m_thread.joinable(); }

  const PunchRepeatState& RepeatState() const { return m_repeat; }

 private:
  void Loop(const std::function<wxDateTime()>& clock);
  void RunPunchExport(int minute, const wxDateTime& now);
  void RunCardJobs(int minute);
  void Report(const wxString& text) const;

  WorkerServices m_services;
  NamedSemaphore m_semaphore;
  PunchRepeatState m_repeat;
  wchar_t m_classLetter = L'?';  // the punch export's kind-21 letter, as a sorted export last set it
  long m_repeatDay = -1;  // the day (Julian day number) m_repeat belongs to
  long m_lastPass = -1;   // day and minute of the last pass that ran, or -1
  bool m_semaphoreReported = false;

  std::thread m_thread;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_stop = false;
  bool m_ended = true;  // no pass runs any more (or none ever ran)
};

}  // namespace vigil
