/*
 * Writes one day's punches, either as they are read or picked per user first. In the plain case
 * each event goes straight to the exporter's queue; in the sorted case accepted events become
 * nodes in a CMessageSorting, which are written after the whole day has been read. The exporter
 * then has to see a user's nodes one after another, because pairing in and out times looks ahead
 * in that list.
 */
#include "attendance/export/punch_sorting.h"

#include "eventlog/reader/event_reader.h"

namespace vigil {

bool IsSortedPunchExport(const AttendanceSettings& settings) {
  return settings.checkSortUser == 1 || settings.checkZoneRange == 1;
}

// The windows are tested from 1 to 6, so the lower number wins where two overlap. With window 1
// from 480 to 540, a punch at 08:30 is minute 510 and gets class 1. A window whose start lies
// after its stop holds no minute, so it cannot span midnight.
uint8_t PunchTimeClass(const AttendanceSettings& settings, int hour, int minute) {
  const unsigned m = static_cast<unsigned>(hour * 60 + minute);
  for (uint8_t window = 1; window <= 6; ++window) {
    const unsigned start = static_cast<unsigned>(settings.lunchStart[window - 1]);
    const unsigned stop = static_cast<unsigned>(settings.lunchStop[window - 1]);
    if (start <= m && m <= stop) return window;
  }
  return 0;
}

wchar_t PunchClassLetter(uint8_t timeClass) {
  return timeClass >= 1 && timeClass <= 6 ? static_cast<wchar_t>(L'A' + timeClass - 1) : L'?';
}

bool HasPunchDateTime(const EventRecord& r) {
  return r.year >= 1 && r.year <= 98 && r.month >= 1 && r.month <= 12 && r.day >= 1 && r.day <= 31 &&
         r.hour <= 23;
}

// The key is the user address, high byte first, and the time is in seconds of the day: 08:30:15
// gives 30615. The record is copied into the node because the reader's buffer is used again for
// the next event.
MessageSortNode MakePunchSortNode(const AttendanceSettings& settings, const EventRecord& r, uint64_t cursor) {
  const auto* b = reinterpret_cast<const uint8_t*>(&r);
  MessageSortNode node;
  node.key = b[event_offset::USER_ADDR] * 256u + b[event_offset::USER_ADDR + 1];
  node.time = r.second + 60u * (r.minute + 60u * r.hour);
  node.recordNumber = cursor;
  node.timeClass = PunchTimeClass(settings, r.hour, r.minute);
  node.record = r;
  return node;
}

void WriteSortedPunches(const CMessageSorting& sorting, CTimeClockExporter& exporter,
                        const PunchLineNote& note) {
  // Pointers to the nodes are gathered first so that the loop can look ahead; `sorting` must not
  // change while they are in use.
  std::vector<const MessageSortNode*> nodes;
  nodes.reserve(sorting.Count());
  sorting.Walk([&](const MessageSortNode& node, const MessageSortNode*) { nodes.push_back(&node); });
  const size_t pairedSlots = static_cast<size_t>(exporter.PairedTimeSlots());
  std::vector<PunchTime> outTimes;
  for (size_t at = 0; at < nodes.size();) {
    const MessageSortNode& node = *nodes[at++];
    exporter.SetClassLetter(PunchClassLetter(node.timeClass));
    // The user's next punches are the out times of this line's paired time fields.
    outTimes.clear();
    // Collects at most as many followers as the layout has paired time fields, and stops at
    // another user. With one paired field and punches at 08:00 and 17:00, the first line takes
    // 17:00 as its out time and the loop moves past both nodes.
    for (size_t next = at; next < nodes.size() && outTimes.size() < pairedSlots && nodes[next]->key == node.key;
         ++next)
      outTimes.push_back(PunchTime{static_cast<int>(nodes[next]->time / 3600),
                                   static_cast<int>(nodes[next]->time / 60 % 60),
                                   static_cast<int>(nodes[next]->time % 60)});
    // A punch the filter drops builds no line, so it takes no partner: the user's next
    // punch then gets a line of its own.
    if (exporter.QueueRecordLine(node.record, outTimes, note)) at += outTimes.size();
  }
  exporter.WriteQueuedLines(note);
}

bool ExportPunchDay(CEventReader& reader, ZOdbcConnection& conn, const EventRecord& buffer,
                    CTimeClockExporter& exporter, const AttendanceSettings& settings,
                    const PunchLineNote& note) {
  // `buffer` has to be the record that `reader` fills, as it is looked at after each successful
  // ReadNext.
  if (!IsSortedPunchExport(settings)) {
    while (reader.ReadNext(conn) == 1) exporter.QueueRecordLine(buffer, {}, note);
    exporter.WriteQueuedLines(note);
    return !reader.Failed();
  }
  CMessageSorting sorting;
  const bool perClass = settings.checkZoneRange == 1;
  while (reader.ReadNext(conn) == 1)
    if (exporter.Accepts(buffer) && HasPunchDateTime(buffer))
      sorting.Insert(MakePunchSortNode(settings, buffer, reader.GetCursor()), perClass);
  WriteSortedPunches(sorting, exporter, note);
  return !reader.Failed();
}

}  // namespace vigil
