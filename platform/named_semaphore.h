#pragma once
// A counting semaphore known by name to every thread and process of the machine (a
// POSIX named semaphore). The program creates it once; the users open it by name, wait
// for it with a time limit, and release it.
#include <wx/string.h>

#include <chrono>
#include <semaphore.h>

namespace vigil {

class NamedSemaphore {
 public:
  NamedSemaphore() = default;
  ~NamedSemaphore();
  NamedSemaphore(const NamedSemaphore&) = delete;
  NamedSemaphore& operator=(const NamedSemaphore&) = delete;

  // Opens the semaphore `name`, creating it with `initialCount` when it does not exist;
  // false (with the system's reason in LastError) when neither works.
  bool Create(const wxString& name, unsigned initialCount);
  // Opens an existing semaphore; false when there is none of that name.
  bool Open(const wxString& name);
  bool IsOpen() const { return m_sem != SEM_FAILED; }
  // Takes one count, waiting at most `limit`; false when the time ran out (or the
  // semaphore is not open).
  bool Wait(std::chrono::milliseconds limit);
  // Gives one count back.
  void Release();
  void Close();

  // Removes the name from the system; handles already open keep working.
  static void Remove(const wxString& name);

  const wxString& LastError() const { return m_error; }

 private:
  bool OpenWith(const wxString& name, int flags, unsigned initialCount);

  sem_t* m_sem = SEM_FAILED;
  wxString m_error;
};

// Holds one count of an open semaphore until it goes out of scope.
class SemaphoreHold {
 public:
  SemaphoreHold(NamedSemaphore& sem, bool taken) : m_sem(sem), m_taken(taken) {}
  ~SemaphoreHold() {
    if (m_taken) m_sem.Release();
  }
  SemaphoreHold(const SemaphoreHold&) = delete;
  SemaphoreHold& operator=(const SemaphoreHold&) = delete;
  bool Taken() const { return m_taken; }

 private:
  NamedSemaphore& m_sem;
  bool m_taken;
};

}  // namespace vigil
