#pragma once
// What names and marks an event snapshot: the mark byte an event record keeps (high
// nibble 0xA, low nibble the file counter 0 to 6), the JPEG name built from the event's
// date, time and counter, and the ring slot a snapshot is taken from.
#include <wx/string.h>

#include <array>
#include <cstdint>

namespace vigil {

constexpr uint8_t kNoSnapshotMark = 255;
constexpr int kRingSeconds = 10;

// The marks of accepted requests in turn: 0xA1, 0xA2, ... 0xA6, 0xA0, 0xA1, ...
class SnapshotMarkCounter {
 public:
  // The mark the next accepted request gets; Advance() when it is accepted.
  uint8_t Upcoming() const;
  void Advance() { m_mark = Upcoming(); }

 private:
  uint8_t m_mark = 0xA0;
};

// "%04d%02d%02d_%02d%02d%02d(%02d).jpg".
wxString SnapshotFileName(int year, int month, int day, int hour, int minute, int second,
                          int counter);

// The ring slot a request is served from: the slot of two seconds before the event
// (`manual`: the current slot `now`), or, when that slot holds no frame yet, the first
// earlier one that does (stepping back at most ten slots); `now` when none does.
int ChooseRingSlot(int eventSecond, int now, bool manual,
                   const std::array<bool, kRingSeconds>& filled);

}  // namespace vigil
