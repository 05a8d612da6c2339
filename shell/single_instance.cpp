/*
 * Lets one client run per profile through a non-blocking flock on a file beside it, held as long
 * as the descriptor stays open. AcquireProgramLock maps the three outcomes to an empty text or a
 * reason for refusing, and contacts the running program only when the lock is taken.
 */
#include "shell/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include <wx/log.h>

#include "platform/beep.h"
#include "platform/system_error.h"
#include "shell/settings/startup_config.h"
#include "shell/show_request.h"

namespace vigil {

SingleInstanceLock::~SingleInstanceLock() { Release(); }

SingleInstanceLock::Result SingleInstanceLock::Acquire(const wxString& path) {
  // A lock already held is given up first, so m_fd is not overwritten while open; a failed call
  // leaves nothing held.
  Release();
  const int fd = ::open(path.utf8_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    m_error = errno;
    return Result::kError;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved before close, which may change errno.
    m_error = errno;
    ::close(fd);
    return m_error == EWOULDBLOCK ? Result::kHeldByOther : Result::kError;
  }
  m_fd = fd;
  return Result::kAcquired;
}

// The file itself stays on disk: only the lock on it counts, not its existence.
void SingleInstanceLock::Release() {
  if (m_fd < 0) return;
  ::close(m_fd);  // closing the only descriptor drops the lock
  m_fd = -1;
}

wxString SingleInstanceLockPath(const wxString& profilePath) { return profilePath + ".lock"; }

wxString AcquireProgramLock(SingleInstanceLock& lock, const wxString& profilePath) {
  const wxString path = SingleInstanceLockPath(profilePath);
  const SingleInstanceLock::Result result = lock.Acquire(path);
  if (result == SingleInstanceLock::Result::kAcquired) return wxString();
  if (result == SingleInstanceLock::Result::kError)
    return wxString::Format("Cannot open or lock the file [%s] that keeps a second VigilClient from starting: %s",
                            path, SystemErrorText(lock.Error()));
  // The running program brings its window (and its last active pop-up) to the front.
  const wxString error = SendShowRequest(ShowRequestSocketPath(profilePath));
  // Only logged, since the start is refused either way.
  if (!error.empty()) wxLogWarning("The running program was not asked to come to the front: %s", error);
  // The tone is heard out before the message comes.
  Beep(2500, 3000);
  WaitForSounds();
  return kOtherInstanceText;
}

}  // namespace vigil
