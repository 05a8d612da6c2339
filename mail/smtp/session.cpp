// Session record: its wake-up descriptor lives as long as the record.
#include "session.h"

#include "socket_layer.h"

#include <chrono>
#include <sys/eventfd.h>
#include <unistd.h>

namespace vigil::smtp {

SmtpSession::SmtpSession() { wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }

SmtpSession::~SmtpSession() {
  // A session taken over from another thread is released here, by the last user.
  if (tls) tls->Close();
  net::CloseSocket(sock);
  if (wakeFd >= 0) ::close(wakeFd);
}

int64_t NowTicks() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace vigil::smtp
