#include "app/worker/scheduled_worker.h"

#include "app/worker/scheduled_punch_export.h"
#include "platform/profile.h"
#include "platform/system_error.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace vigil {

namespace {

constexpr int kMinutesPerDay = 1440;
// From 23:56 the day's scheduled work is over.
constexpr int kQuietFrom = 1436;
// The niceness of the worker's thread: the lowest priority.
constexpr int kIdleNice = 19;

long DayNumber(const wxDateTime& time) { return static_cast<long>(time.GetDateOnly().GetJDN()); }

}  // namespace

ScheduledWorker::ScheduledWorker(WorkerServices services) : m_services(std::move(services)) {}

ScheduledWorker::~ScheduledWorker() { Stop(); }

ScheduledWorker::PassOutcome ScheduledWorker::Pass(const wxDateTime& now) {
  const int minute = now.GetHour() * 60 + now.GetMinute();
  const long day = DayNumber(now);
  if (day != m_repeatDay) {
    m_repeat = PunchRepeatState{};
    m_repeatDay = day;
  }
  if (minute >= kQuietFrom) {
    m_repeat = PunchRepeatState{};
    m_lastPass = -1;
    return PassOutcome::Waiting;
  }
  const long passKey = day * kMinutesPerDay + minute;
  if (passKey == m_lastPass) return PassOutcome::Waiting;

  if (!m_semaphore.IsOpen() && !m_semaphore.Open(m_services.semaphoreName)) {
    // Without the semaphore no export may run; the operator is told once, and the
    // next minute tries again.
    if (!m_semaphoreReported) Report(wxString(kPunchExportMissingText) + "\n" + m_semaphore.LastError());
    m_semaphoreReported = true;
    return PassOutcome::Waiting;
  }
  {
    SemaphoreHold hold(m_semaphore, m_semaphore.Wait(std::chrono::milliseconds(5)));
    if (!hold.Taken()) return PassOutcome::Busy;
    m_lastPass = passKey;
    RunPunchExport(minute, now);
  }
  // The card jobs share no file with the punch exports and may wait for the main thread,
  // which waits for an operator's dialog to end: they run with the semaphore let go, so
  // that the live list's and the manual punch exports are never held up meanwhile.
  RunCardJobs(minute);
  return PassOutcome::Ran;
}

void ScheduledWorker::RunPunchExport(int minute, const wxDateTime& now) {
  AttendanceSettings settings;
  LoadAttendanceSettings(*m_services.profile, settings);
  const PunchRun run = DecidePunchRun(settings, minute, m_repeat);
  if (run == PunchRun::None) return;
  std::unique_ptr<PunchLookup> lookup = m_services.makeLookup();
  const PunchDay today{now.GetYear(), now.GetMonth() + 1, now.GetDay()};
  const PunchRunResult result =
      RunScheduledPunchExport(run, today, settings, *lookup, m_services.events, m_repeat, m_classLetter);
  const wxString message = ScheduledPunchExportMessage(result);
  if (!message.empty()) Report(message);
}

void ScheduledWorker::RunCardJobs(int minute) {
  const CardTextSchedule schedule = LoadCardTextSchedule(*m_services.profile);
  const bool importDue = schedule.ImportDue(minute);
  const bool exportDue = schedule.ExportDue(minute);
  if (importDue) {
    wxString message;
    RunScheduledCardImport(schedule.file, m_services.importCards, message);
    if (!message.empty()) Report(message);
  }
  if (exportDue && !schedule.file.empty()) {
    const CardJobResult result = m_services.exportCards(schedule.file);
    if (!result.ok) Report("The scheduled export to " + schedule.file + " failed.\n" + result.message);
  }
}

void ScheduledWorker::Report(const wxString& text) const {
  if (m_services.report) m_services.report(text);
}

void ScheduledWorker::Start(std::function<wxDateTime()> clock) {
  if (m_thread.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = false;
    m_ended = false;
  }
  m_thread = std::thread([this, clock = std::move(clock)] { Loop(clock); });
}

void ScheduledWorker::Stop() {
  if (!m_thread.joinable()) return;
  RequestStop();
  m_thread.join();
}

void ScheduledWorker::RequestStop() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  m_wake.notify_all();
}

bool ScheduledWorker::WaitForEnd(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(m_mutex);
  return m_wake.wait_for(lock, limit, [this] { return m_ended; });
}

void ScheduledWorker::Loop(const std::function<wxDateTime()>& clock) {
  // The scheduled jobs give way to the operator's work.
  if (::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kIdleNice) != 0)
    Report("The scheduled exports run at normal priority: " + SystemErrorText(errno));
  std::unique_lock<std::mutex> lock(m_mutex);
  while (!m_stop) {
    lock.unlock();
    const PassOutcome outcome = Pass(clock());
    lock.lock();
    if (outcome != PassOutcome::Busy) m_wake.wait_for(lock, std::chrono::seconds(1), [this] { return m_stop; });
  }
  m_ended = true;
  m_wake.notify_all();
}

}  // namespace vigil
