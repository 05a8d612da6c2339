// The insurance grades as the operator edits them: whole numbers, truncated toward zero.
#include "attendance/insurance/insurance_grades.h"

#include <gtest/gtest.h>

namespace vigil {
namespace {

TEST(InsuranceGrades, AmountsAreWholeNumbersTruncatedTowardZero) {
  const struct {
    float amount;
    const char* text;
  } shown[] = {{25250.9f, "25250"}, {0.0f, "0"}, {-3.7f, "-3"}, {45800.0f, "45800"}, {1e30f, "0"}};
  for (const auto& c : shown) EXPECT_EQ(c.text, InsuranceAmountText(c.amount)) << c.amount;
  // Text that is no number is 0; a number beyond a signed 32-bit integer is refused.
  const struct {
    const char* text;
    std::optional<float> amount;
  } read[] = {{"25250", 25250.0f}, {"", 0.0f}, {" 42 ", 42.0f}, {"12a", 0.0f}, {"-7", -7.0f}, {"1.5", 0.0f},
            {"2147483647", 2147483647.0f}, {"-2147483648", -2147483648.0f}, {"2147483648", std::nullopt},
            {"3000000000", std::nullopt}, {"-2147483649", std::nullopt}};
  for (const auto& c : read) EXPECT_EQ(c.amount, InsuranceAmountFromText(c.text)) << c.text;
}

}  // namespace
}  // namespace vigil
