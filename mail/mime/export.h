#pragma once
// Rendering a message as RFC 822 / MIME text.
#include <cstdint>
#include <string>

namespace vigil::mime {

// Renders message `hMessage` with the header options (MIME_OPTION_*) into `text`.
// False after setting the last error (bad handle, missing boundary).
bool RenderMessage(int32_t hMessage, uint32_t options, std::string& text);

}  // namespace vigil::mime
