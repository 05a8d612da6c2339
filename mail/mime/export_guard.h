#pragma once
// The exception guard of the exported C functions of the mail libraries.
//
// No exception may cross a C export: it would end the caller's process. Each export
// is written as a function-try-block closed by this handler, which reports the
// exception as the library's last error and returns the export's failure value:
//
//   int32_t MimeCreateMessage(void) try {
//     return vigil::mime::CreateMessage();
//   } VIGIL_MAIL_EXPORT_CATCH(vigil::mime::SetError, -1)
//
// A void export leaves the failure value out.
#include <cstdint>

namespace vigil::mail {

// The error code for the exception being handled: QZ_ERROR_OUT_OF_MEMORY when an
// allocation failed or a size exceeded what a container can hold,
// QZ_ERROR_INTERNAL_FAILURE for any other exception. Call only inside a handler.
uint32_t HandledExceptionError() noexcept;

}  // namespace vigil::mail

#define VIGIL_MAIL_EXPORT_CATCH(setError, ...)             \
  catch (...) {                                            \
    setError(::vigil::mail::HandledExceptionError());      \
    return __VA_ARGS__;                                    \
  }
