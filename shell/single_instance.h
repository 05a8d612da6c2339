#pragma once
// One client per settings profile: the first program holds an exclusive lock on a file
// beside the profile for its lifetime; a second one finds it taken. The system drops the
// lock when the holder ends, however it ends.
#include <wx/string.h>

namespace vigil {

class SingleInstanceLock {
 public:
  SingleInstanceLock() = default;
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  enum class Result { kAcquired, kHeldByOther, kError };
  // Takes the lock of `path` (created, mode 0600, when missing) without waiting.
  Result Acquire(const wxString& path);
  void Release();
  bool Held() const { return m_fd >= 0; }
  int Error() const { return m_error; }

 private:
  int m_fd = -1;
  int m_error = 0;
};

// The lock file of the program's profile: the profile's path followed by ".lock".
wxString SingleInstanceLockPath(const wxString& profilePath);

// Takes `lock` for the program's profile at `profilePath`; the result is empty then.
// When another program holds it, that program is asked to bring its window to the front
// (see show_request.h), a long tone (2,500 Hz for 3 s) calls the operator, and the
// result is the text that refuses this start: "The other VigilClient is Running !".
// When the lock file cannot be opened or locked, the result names the file and the
// system's reason instead: no other program is running, so none is asked or announced.
wxString AcquireProgramLock(SingleInstanceLock& lock, const wxString& profilePath);

}  // namespace vigil
