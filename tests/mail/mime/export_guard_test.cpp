// An exception inside an exported function (here a failed allocation for a buffer
// size the caller claims) is reported as QZ_ERROR_OUT_OF_MEMORY and the export's
// failure value; it never reaches the caller's process.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>

#include "mail/mime/mimepack.h"
#include "tests/mail/address_space_limit.h"

namespace vigil::test {
namespace {

constexpr int32_t kHuge = INT32_MAX;

struct GuardCase {
  const char* name;
  std::function<intptr_t()> call;
  intptr_t failure;
};

TEST(MimepackExportGuardDeathTest, FailedAllocationBecomesOutOfMemory) {
  static char16_t out[64];
  const GuardCase cases[] = {
      {"MimeDecodeTextW", [] { return intptr_t{MimeDecodeTextW(MIME_ENCODING_BASE64, u"QQ==", 4, out, kHuge)}; }, -1},
      {"MimeEncodeTextW", [] { return intptr_t{MimeEncodeTextW(MIME_ENCODING_BASE64, u"A", 1, out, kHuge)}; }, -1},
      {"MimeGetAllRecipientsW", [] { return intptr_t{MimeGetAllRecipientsW(INVALID_MESSAGE, nullptr, out, kHuge)}; }, -1},
      {"MimeFormatDateW", [] { return reinterpret_cast<intptr_t>(MimeFormatDateW(0, 0, out, kHuge)); }, 0},
  };
  for (const auto& c : cases) {
    // Exit 0: failure value and error as expected; 2: wrong result; 3: wrong error.
    EXPECT_EXIT(
        {
          if (!LimitAddressSpace() || MimeInitializeA(nullptr, nullptr) != 1) std::_Exit(4);
          const intptr_t result = c.call();
          if (result != c.failure) std::_Exit(2);
          std::_Exit(MimeGetLastError() == QZ_ERROR_OUT_OF_MEMORY ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "")
        << c.name;
  }
}

}  // namespace
}  // namespace vigil::test
