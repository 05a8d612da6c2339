/*
 * Sorts family codes; a family added to the one-door test also counts as keeping names and dates.
 */
#include "link/download/download_families.h"

namespace vigil {

bool IsOneDoorController(uint8_t family) {
  return (family >= 5 && family <= 8) || family == 12 || family == 15 || family == 17 || family == 19;
}

bool KeepsNamesAndDates(uint8_t family) { return IsOneDoorController(family) || family == 21 || family == 22; }

}  // namespace vigil
