/*
 * Builds the fixed list of records behind the golden tests and can write it out as a day file. A
 * record's position in the list is also its second after 08:00 and, in the SQL test, its
 * REC_INDEX. Inserting or moving an entry therefore shifts the times and indexes of those after
 * it, and the expected-rows file has to follow. The day file receives the whole list, while the
 * SQL test takes just the entries flagged as storable.
 */
#include "golden_events.h"

#include "event_test_data.h"
#include "test_support.h"

namespace vigil::test {

namespace {

// Record n of the day is stamped 08:00:n.
RecordBuilder At(int n) {
  // n goes in as the seconds value, so it has to stay below 60; a longer list would need to carry
  // into minutes.
  RecordBuilder b;
  b.Time(8, 0, n);
  return b;
}

}  // namespace

std::vector<GoldenEvent> GoldenEvents() {
  std::vector<RecordBuilder> r;
  // Position 0 keeps this record out of the SQL run, so it's read from the day file alone.
  r.push_back(At(0).Code(25));                                                    // hidden
  r.push_back(At(1).Code(0).Byte(13, 0x02).Byte(15, 7).Be16(17, 1).Byte(20, 1));  // A
  r.push_back(At(2).Code(1).User(12));                                            // A, user
  // The halves of 0x0102 and 0x0304 differ, so reading them in the wrong byte order shows: 0x0102
  // is 258, but swapped it would be 513.
  r.push_back(At(3).Code(3).Byte(16, 0x40).Be16(17, 0x0102).Be16(21, 0x0304)      // B
                  .Byte(93, 0xA3));
  r.push_back(At(4).Code(5).User(12));                                            // Y
  // 0x0E42 is 3650, which is 36.5 in hundredths, and 0xF1BD is its bitwise complement.
  r.push_back(At(5).Code(59).User(12).Be16(21, 5)                                 // Y, 36.5
                  .Bytes(27, {0x0E, 0x42, 0xF1, 0xBD}));
  r.push_back(At(6).Code(6).User(600));                                           // Y, refused
  r.push_back(At(7).Code(12).User(999).Byte(14, 3));                              // D
  r.push_back(At(8).Code(14).User(12));                                           // E
  r.push_back(At(9).Code(16));                                                    // F
  r.push_back(At(10).Code(17).Byte(13, 0).Byte(14, 0x80));                        // G forced
  r.push_back(At(11).Code(17).Byte(13, 0xFF));                                    // G quiet
  r.push_back(At(12).Code(20));                                                   // H
  r.push_back(At(13).Code(31));                                                   // I
  r.push_back(At(14).Code(29).Node(6).Byte(10, 0).Byte(13, 1).Byte(14, 0x11)      // J
                  .Byte(15, 0x22));
  r.push_back(At(15).Code(29).User(7));                                           // J other
  r.push_back(At(16).Code(33).User(12));                                          // K
  r.push_back(At(17).Code(35));                                                   // L
  r.push_back(At(18).Code(43).User(12));                                          // L, user
  r.push_back(At(19).Code(106).User(12));                                         // L2
  r.push_back(At(20).Code(48).User(12).Be16(17, 0x0102));                         // M
  r.push_back(At(21).Code(49).User(12).Byte(14, 1).Be16(21, 9));                  // N
  r.push_back(At(22).Code(50));                                                   // O
  // In the SQL row bytes 11 and 12 also make up USER_ADDR: 0xA1 and 0x05 give 41221.
  r.push_back(At(23).Code(54).Node(9).Byte(11, 0xA1).Byte(12, 0x05).Byte(13, 3)); // P
  r.push_back(At(24).Code(55).Byte(14, 1));                                       // Q
  r.push_back(At(25).Code(56));                                                   // R
  // Byte 10 reaches the SQL row twice, as SUB_NODE (X'FE' for 254) and as the first byte of
  // LOG_BUFFER.
  r.push_back(At(26).Code(70).User(12).Byte(10, 254).Byte(16, 100)               // S value
                  .Bytes(23, {0x00, 0x00, 0x30, 0x39, 0x00, 0x00, 0x00, 0xFA}));
  r.push_back(At(27).Code(65).Be16(17, 1).Be16(21, 2).Be16(23, 100).Be16(25, 200));  // S
  r.push_back(At(28).Code(77).User(12).Be16(21, 7));                              // S card
  r.push_back(At(29).Code(88).User(12));                                          // T
  r.push_back(At(30).Code(89).User(12).Byte(14, 1));                              // T letter
  r.push_back(At(31).Code(90).Byte(10, 2).Byte(14, 3));                           // U
  r.push_back(At(32).Code(11).User(12).Byte(15, 0xC0).Be16(17, 1).Be16(21, 2));   // V in
  // The same pairing as for code 59: 0xFFDB is the bitwise complement of 0x0024.
  r.push_back(At(33).Code(11).User(12).Byte(16, 0x80).Byte(15, 0x80).Be16(17, 1)  // V WG out
                  .Be16(21, 2).Bytes(27, {0x00, 0x24, 0xFF, 0xDB}));
  r.push_back(At(34).Code(58).User(12));                                          // V remote
  r.push_back(At(35).Code(115).User(12).Byte(13, 0).Byte(14, 1).Byte(15, 2)       // V readings
                  .Byte(16, 3).Bytes(23, {0x04, 0xD2, 0x00, 0x00, 0xEA, 0x92, 0xFF, 0xFF}));
  r.push_back(At(36).Code(105).User(12).Byte(14, 7));                             // V parking
  r.push_back(At(37).Code(250).User(12));                                         // W
  // The text starts at byte 40, past the bytes 10 to 33 that LOG_BUFFER carries, so a decoder
  // working from the SQL row doesn't find it there.
  r.push_back(At(38).Code(251).Byte(10, 3).Byte(18, 1).Be16(21, 0x0203)           // X
                  .Bytes(40, {'H', 'e', 'l', 'l', 'o'}));
  r.push_back(At(39).Code(16).Node(12).Byte(10, 2).Byte(97, 5));                  // prefix
  r.push_back(At(40).Message(6).Byte(11, 9));
  r.push_back(At(41).Message(9).Byte(1, 12));
  r.push_back(At(42).Message(14));
  r.push_back(At(43).Message(20).Node(1).Byte(0, 22).Byte(1, 20).Byte(2, 0).Byte(11, 0xAA)
                  .Wide(12, u"Op1").Bytes(80, {0xAA, 0x55}));
  r.push_back(At(44).Message(22));
  // The four bytes at 30 fill the last places of LOG_BUFFER, up to byte 33; the pair at 80 lies
  // outside it.
  r.push_back(At(45).Message(24).Node(1).Byte(0, 22).Byte(1, 24).Byte(2, 0).Byte(11, 0xAA)
                  .Wide(12, u"Op1").Bytes(30, {1, 5, 3, 0}).Bytes(80, {0xAA, 0x55}));
  r.push_back(At(46).Message(26).Node(7).Bytes(11, {20, 1, 168, 192, 0x90, 0x1F}));
  r.push_back(At(47).Message(54).Byte(11, 0x20).Byte(12, 4).Byte(13, 0).Wide(20, u"Door A"));
  r.push_back(At(48).Message(99));
  // Month 13 makes the time invalid, and the month test below then marks the record as not
  // storable. It still goes into the day file.
  r.push_back(At(49).Code(11).User(12).Byte(8, 13));                              // no time
  // Neither Code nor Message is called here. As the type isn't 0, EventlogInsert takes the node
  // from CTL_NODE.
  r.push_back(At(50).Byte(98, 2));                                                // type 2

  std::vector<GoldenEvent> events;
  for (size_t n = 0; n < r.size(); ++n) {
    const EventRecord rec = r[n].Build();
    // MySQL by default reads 0 in an AUTO_INCREMENT column as a request for the next number, so
    // position 0 can't keep its index there. The month is the one part of the time tested; an
    // entry with a bad day or hour would need its own condition.
    events.push_back({rec, n != 0 && rec.month >= 1 && rec.month <= 12});
  }
  return events;
}

// Records are laid end to end as raw struct bytes with no header or separator, so record n starts
// at n * sizeof(EventRecord).
void WriteGoldenDayFile(const std::string& folder) {
  std::string day;
  for (const GoldenEvent& e : GoldenEvents())
    day.append(reinterpret_cast<const char*>(&e.record), sizeof e.record);
  WriteFileBytes(folder + "/20260307.msg", day);
}

}  // namespace vigil::test
