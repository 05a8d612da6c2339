#pragma once
// The message of a one-call submission, composed with the library's own build of the
// MIME code (its own handles, counts and last error).
#include <cstdint>
#include <string>

namespace vigil::smtp {

struct ComposeInput {
  const char* from = nullptr;
  const char* to = nullptr;
  const char* cc = nullptr;
  const char* bcc = nullptr;
  const char* date = nullptr;
  const char* subject = nullptr;
  const char* headers = nullptr;
  const char* text = nullptr;
  const char* html = nullptr;
  const char* attach = nullptr;
  int32_t charSet = 0;
  int32_t encoding = 0;
};

// Checks what needs no composing: the sender (its bare address into `sender`), the date
// and that there is a body. Returns 0 or QZ_ERROR_INVALID_SENDER /
// QZ_ERROR_INVALID_DATE_FORMAT / QZ_ERROR_NO_MESSAGE_TEXT.
uint32_t CheckSubmission(const ComposeInput& input, std::string& sender);

// Composes the message and exports it into `message`; `recipients` receives the bare
// addresses of To, Cc and Bcc joined by ','. Returns 0 or an error code.
uint32_t ComposeSubmission(const ComposeInput& input, std::string& message,
                           std::string& recipients);

// Initialisation of the MIME build: 1 or 0 (its last error in `error`).
int32_t InitializeMimeBuild(uint32_t& error);
void UninitializeMimeBuild();

}  // namespace vigil::smtp
