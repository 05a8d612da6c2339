/*
 * Rounds a salary amount by printing it and parsing the text back, so the value kept equals the
 * one printed.
 */
#include "eventlog/report/salary_rounding.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vigil {

void RoundSalaryValue(float& value, int decimals) {
  static const char* const kFormats[] = {"%6.0f", "%6.1f", "%6.2f"};
  char text[64];
  std::snprintf(text, sizeof text, kFormats[std::clamp(decimals, 0, 2)], static_cast<double>(value));
  value = std::strtof(text, nullptr);
}

}  // namespace vigil
