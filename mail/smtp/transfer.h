#pragma once
// Message transfer on an open session.
#include "session.h"

#include <string>

namespace vigil::smtp {

// Sends the end-of-data marker and reads its reply (SmtpCloseMessage).
int32_t CloseMessage(SmtpSession& s);

// Reads a message source of SmtpAppendMessage/SmtpSendMessage into `out`.
// Returns 0 or an error code.
uint32_t LoadMessageSource(const void* message, uint32_t size, uint32_t options,
                           std::string& out);

}  // namespace vigil::smtp
