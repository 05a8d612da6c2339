// Classification of the exceptions that reach an exported function.
#include "mail/mime/export_guard.h"

#include <new>
#include <stdexcept>

#include "mail/mime/mailcommon.h"

namespace vigil::mail {

uint32_t HandledExceptionError() noexcept {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return QZ_ERROR_OUT_OF_MEMORY;
  } catch (const std::length_error&) {
    return QZ_ERROR_OUT_OF_MEMORY;
  } catch (...) {
    return QZ_ERROR_INTERNAL_FAILURE;
  }
}

}  // namespace vigil::mail
