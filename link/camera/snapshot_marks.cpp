/*
 * Works out the next snapshot mark, the JPEG name and the ring slot.
 */
#include "link/camera/snapshot_marks.h"

namespace vigil {

uint8_t SnapshotMarkCounter::Upcoming() const {
  // After 0xA6 comes 0xA7, whose low nibble 7 is over 6, so the result is 0xA0.
  const uint8_t next = static_cast<uint8_t>(m_mark + 1);
  return (next & 0x0F) > 6 ? 0xA0 : next;
}

wxString SnapshotFileName(int year, int month, int day, int hour, int minute, int second,
                          int counter) {
  return wxString::Format("%04d%02d%02d_%02d%02d%02d(%02d).jpg", year, month, day, hour, minute,
                          second, counter);
}

int ChooseRingSlot(int eventSecond, int now, bool manual,
                   const std::array<bool, kRingSeconds>& filled) {
  // Second 1 gives -1 % 10 = -1, then 9; without adding kRingSeconds the index would be negative.
  int slot = manual ? now : ((eventSecond - 2) % kRingSeconds + kRingSeconds) % kRingSeconds;
  for (int step = 0; step < kRingSeconds; ++step) {
    if (filled[static_cast<size_t>(slot)]) return slot;
    slot = slot == 0 ? kRingSeconds - 1 : slot - 1;
  }
  return now;
}

}  // namespace vigil
