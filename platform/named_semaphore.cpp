/*
 * Wraps a POSIX named semaphore in one handle, m_sem, where SEM_FAILED means not open. Create and
 * Open both go through OpenWith, which drops a handle held before.
 */
#include "platform/named_semaphore.h"

#include "platform/system_error.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>

namespace vigil {

namespace {

// POSIX semaphore names begin with one slash and hold no other.
std::string PosixName(const wxString& name) {
  // "a/b" becomes "/a_b", the same semaphore that "a_b" names.
  wxString clean = name;
  clean.Replace("/", "_");
  return std::string("/") + clean.utf8_string();
}

}  // namespace

NamedSemaphore::~NamedSemaphore() { Close(); }

bool NamedSemaphore::OpenWith(const wxString& name, int flags, unsigned initialCount) {
  Close();
  // sem_open reads the mode and count only with O_CREAT; a semaphore that already exists keeps its
  // present count.
  m_sem = flags & O_CREAT ? sem_open(PosixName(name).c_str(), flags, 0600, initialCount)
                          : sem_open(PosixName(name).c_str(), flags);
  if (m_sem == SEM_FAILED) {
    m_error = SystemErrorText(errno);
    return false;
  }
  m_error.clear();
  return true;
}

bool NamedSemaphore::Create(const wxString& name, unsigned initialCount) {
  return OpenWith(name, O_CREAT, initialCount);
}

bool NamedSemaphore::Open(const wxString& name) { return OpenWith(name, 0, 0); }

bool NamedSemaphore::Wait(std::chrono::milliseconds limit) {
  if (!IsOpen()) return false;
  timespec deadline{};
  clock_gettime(CLOCK_REALTIME, &deadline);
  // With 600,000,000 ns on the clock and a limit of 1500 ms the sum is 2,100,000,000: two seconds
  // are carried and 100,000,000 ns stay, as tv_nsec must be below one second.
  const long long ns = deadline.tv_nsec + static_cast<long long>(limit.count()) * 1000000LL;
  deadline.tv_sec += static_cast<time_t>(ns / 1000000000LL);
  deadline.tv_nsec = static_cast<long>(ns % 1000000000LL);
  for (;;) {
    if (sem_timedwait(m_sem, &deadline) == 0) return true;
    // A signal only restarts the wait; the deadline is absolute, so the limit does not grow.
    if (errno != EINTR) return false;
  }
}

void NamedSemaphore::Release() {
  if (IsOpen()) sem_post(m_sem);
}

void NamedSemaphore::Close() {
  if (IsOpen()) sem_close(m_sem);
  m_sem = SEM_FAILED;
}

void NamedSemaphore::Remove(const wxString& name) { sem_unlink(PosixName(name).c_str()); }

}  // namespace vigil
