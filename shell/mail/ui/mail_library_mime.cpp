/*
 * Starts and stops the MIME library; a nonzero start result means success.
 */
#include "mail/mime/mimepack.h"
#include "shell/communication_libraries.h"

namespace vigil {

bool StartMimeLibrary() { return MimeInitializeW(nullptr, nullptr) != 0; }
void StopMimeLibrary() { MimeUninitialize(); }

}  // namespace vigil
