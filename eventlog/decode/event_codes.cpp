/*
 * Classifies controller event codes and maps them to string ids. Four 256-entry flag tables are
 * filled at compile time, and the lookups index them with a uint8_t, so no code can fall outside.
 * The classes are not exclusive: code 4 both carries a user and counts as an error.
 */
#include "eventlog/decode/event_codes.h"

#include <array>

namespace vigil {

namespace {

struct CodeTables {
  std::array<bool, 256> hasUser{};
  std::array<bool, 256> hidden{};
  std::array<bool, 256> alarm{};
  std::array<bool, 256> error{};

  constexpr CodeTables() {
    for (int c : {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 18, 19, 21, 22, 23, 28, 30, 33, 34,
                  39, 40, 48, 49, 59, 100, 108, 110, 114, 115})
      hasUser[c] = true;
    for (int c : {25, 42, 45, 57, 78, 79}) hidden[c] = true;
    for (int c = 81; c <= 87; ++c) hidden[c] = true;
    for (int c = 91; c <= 99; ++c) hidden[c] = true;
    for (int c = 117; c <= 249; ++c) hidden[c] = true;
    for (int c = 252; c <= 255; ++c) hidden[c] = true;
    // 17 is the sole alarm code, and it is not in the error class.
    alarm[17] = true;
    for (int c : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 21, 22, 30, 40, 41, 59, 80, 101, 109, 111, 112,
                  113, 116})
      error[c] = true;
    for (int c = 60; c <= 77; ++c) error[c] = true;
  }
};

// Made when the program is compiled: a lookup is one load, with no first-use check.
constexpr CodeTables kTables;

}  // namespace

bool EventHasUser(uint8_t code) { return kTables.hasUser[code]; }
bool EventIsHidden(uint8_t code) { return kTables.hidden[code]; }
bool EventIsAlarm(uint8_t code) { return kTables.alarm[code]; }
bool EventIsError(uint8_t code) { return kTables.error[code]; }

uint32_t EventTextId(uint8_t code) {
  // This test must come first: hidden code 25 would otherwise get id 10123 from the next line.
  if (EventIsHidden(code)) return 0;
  // Codes up to 54 run in step with the ids: 54 gives 10152.
  if (code <= 54) return kEventTextBase + code;
  switch (code) {
    case 55: return 10392;
    case 56: return 10448;
    case 58: return 10424;
    case 59: return 10153;
    case 80: return 10448;
    case 89: return 10553;
    case 90: return 10552;
    case 100: return 10450;
    case 101: return 10449;
    case 105: return 10548;
    case 108: return 10559;
    case 109: return 10560;
    case 110: return 10561;
    case 111: return 10562;
    case 112: return 10563;
    case 113: return 10564;
    case 114: return 10567;
    case 115: return 10571;
    case 116: return 10572;
    case 250: return 10313;
    default: break;
  }
  // These runs have their own offsets: 60 to 70 give 10397 to 10407, and 71 to 77 give 10428 to
  // 10434.
  if (code >= 60 && code <= 70) return 10337 + code;
  if (code >= 71 && code <= 77) return 10357 + code;
  if (code >= 102 && code <= 107) return 10443 + code;  // 10545 to 10550
  return 0;
}

}  // namespace vigil
