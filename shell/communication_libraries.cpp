#include "shell/communication_libraries.h"

#include <curl/curl.h>

#include <csignal>

namespace vigil {

namespace {
bool g_mimeStarted = false;
bool g_smtpStarted = false;
bool g_httpStarted = false;
}  // namespace

bool StartCommunicationLibraries() {
  // Sockets: a peer that closes its end must give a write error, not end the program.
  std::signal(SIGPIPE, SIG_IGN);
  if (!(g_mimeStarted = StartMimeLibrary())) return false;
  if (!(g_smtpStarted = StartSmtpLibrary())) return false;
  g_httpStarted = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return g_httpStarted;
}

void StopCommunicationLibraries() {
  if (g_smtpStarted) StopSmtpLibrary();
  if (g_mimeStarted) StopMimeLibrary();
  if (g_httpStarted) curl_global_cleanup();
  g_smtpStarted = g_mimeStarted = g_httpStarted = false;
}

}  // namespace vigil
