/*
 * Starts and stops the SMTP library; a nonzero start result means success.
 */
#include "mail/smtp/mailsend.h"
#include "shell/communication_libraries.h"

namespace vigil {

bool StartSmtpLibrary() { return SmtpInitializeW(nullptr, nullptr) != 0; }
void StopSmtpLibrary() { SmtpUninitialize(); }

}  // namespace vigil
