// Composes a message with the MIME code directly, as a submission does.
#include "expected_message.h"

#include <vector>

#include "mail/mime/mime_api.h"

namespace vigil::test {

// Creates a message from the fields, stamps it with the given date, exports it to memory and
// returns the bytes. Initialisation comes first, and the handle is deleted before the MIME code is
// uninitialised.
std::string ComposeExpected(const char* from, const char* to, const char* subject,
                            const char* text, const char* date) {
  namespace mime = vigil::mime;
  mime::InitializeA(nullptr, nullptr);
  const int32_t h = mime::ComposeMessageA(from, to, nullptr, subject, text, nullptr, 0, 0);
  mime::SetMessageDateA(h, date, 0);
  uint32_t size = 0;
  mime::GetMessageSize(h, 0, &size);
  // The extra byte keeps the buffer non-empty when the reported size is 0.
  std::vector<char> buffer(size + 1);
  // Goes in as the buffer's capacity; its value after the export bounds the returned string.
  uint32_t length = static_cast<uint32_t>(buffer.size());
  mime::ExportMessageExA(h, MIME_EXPORT_MEMORY, 0, buffer.data(), &length);
  mime::DeleteMessage(h);
  mime::Uninitialize();
  return std::string(buffer.data(), length);
}

}  // namespace vigil::test
