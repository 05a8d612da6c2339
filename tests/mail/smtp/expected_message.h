#pragma once
// The message the MIME code composes for given fields (for comparing with what a server
// received from a submission).
#include <string>

namespace vigil::test {

std::string ComposeExpected(const char* from, const char* to, const char* subject,
                            const char* text, const char* date);

}  // namespace vigil::test
