/*
 * Looks up, from a controller's family code, how the client commands its readers, opens its doors
 * for a time and downloads to it. The functions share no state and, apart from the capacity
 * helpers, depend on the code alone. A code that a function doesn't name falls to its last return,
 * so a new family has to be checked in each of them.
 */
#include "link/family_codes.h"

#include <algorithm>
#include <initializer_list>

namespace vigil {

namespace {

bool In(uint8_t family, std::initializer_list<int> codes) {
  return std::find(codes.begin(), codes.end(), family) != codes.end();
}

// The user file holds 50,000 records: no per-user loop may run past it, whatever
// capacity the server reports.
constexpr uint32_t kUserFileCapacity = 50000;

// A reported 60000 becomes 50000; 0 stays 0.
uint32_t Bounded(uint32_t serverMaxUsers) { return std::min(serverMaxUsers, kUserFileCapacity); }

}  // namespace

ReaderCommandTarget FamilyReaderCommandTarget(uint8_t family) {
  if (family <= 4 || family == 13) return ReaderCommandTarget::ThroughController;
  if (In(family, {9, 10, 11, 16, 20, 21})) return ReaderCommandTarget::NodeItself;
  if (In(family, {12, 15, 17, 19})) return ReaderCommandTarget::NodeOwnCommandSet;
  if (family == 18) return ReaderCommandTarget::NodeOwnStatusBits;
  if (family == 22) return ReaderCommandTarget::WiegandPorts;
  return ReaderCommandTarget::NotSupported;  // 5 to 8, 14, 23 and above
}

// Not the same grouping as the command target: family 5 gets a one-door list here but NotSupported
// there.
ReaderListSource FamilyReaderListSource(uint8_t family) {
  if (family <= 4 || family == 13 || family == 22) return ReaderListSource::AskController;
  if (In(family, {9, 10, 11, 16, 20, 21})) return ReaderListSource::OneDoorAskNumber;
  if (In(family, {14, 23, 24, 25})) return ReaderListSource::None;
  return ReaderListSource::OneDoor;  // 5 to 8, 12, 15, 17, 18, 19, 26 and above
}

TimedOpenMode FamilyTimedOpenMode(uint8_t family) {
  if (In(family, {5, 7, 12, 15, 17, 19})) return TimedOpenMode::Command5C;
  if (In(family, {10, 11, 16, 20, 21})) return TimedOpenMode::Command20;
  if (family == 9) return TimedOpenMode::Refused;
  return TimedOpenMode::StopSilently;
}

bool HasCardDownload(uint8_t family) { return family != 14 && family < 23; }

// The first test keeps 14 and 23 upwards from reaching the server's figure at the end, which
// serves 3, 4, 7, 12, 13, 18 and 22. Fixed capacities ignore the server: family 5 gives 10000 even
// if it reports 2000.
uint32_t FamilyCardCapacity(uint8_t family, uint32_t serverMaxUsers) {
  if (!HasCardDownload(family)) return 0;
  if (family <= 2) return 5000;
  if (In(family, {5, 6, 8, 15, 17, 19})) return 10000;
  if (family == 9) return 1000;
  if (In(family, {10, 11, 16})) return 1024;
  if (In(family, {20, 21})) return 3072;
  return Bounded(serverMaxUsers);
}

uint8_t FamilyTimeCommand(uint8_t family) {
  if (family == 23 || family == 25) return 0;
  if (In(family, {9, 10, 11, 16, 18, 20, 21, 22, 24})) return 0x23;
  return 0x28;
}

// Families 16 and 21 take Pairs, though elsewhere they go with 10, 11 and 20.
HolidayDownload FamilyHolidayDownload(uint8_t family) {
  if (In(family, {9, 10, 11, 18, 20, 23, 25})) return HolidayDownload::Skipped;
  if (family == 24) return HolidayDownload::Bitmap;
  return HolidayDownload::Pairs;
}

// Separate from the card capacity: family 21 gives 5000 here, 3072 there.
uint32_t FamilyAliasUsers(uint8_t family, uint32_t serverMaxUsers) {
  if (In(family, {5, 6, 7, 8, 12, 15, 17, 19, 21})) return 5000;
  if (family == 22) return Bounded(serverMaxUsers);
  return 0;
}

}  // namespace vigil
