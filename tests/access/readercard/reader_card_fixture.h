#pragma once
// Readers that keep their own users, on the stand-in over loopback: area 0 holds a
// controller with older readers (node 1, family 3), controllers with readers taking
// single users (node 2, family 13, long layout; node 3, family 22 with 16 sub-nodes,
// short layout; node 4, family 22 without them), reader nodes (node 5 long, node 6
// short), stand-alone controllers keeping their own table (node 7, family 22; node 8,
// family 5; node 9, family 15); area 3 holds another node 1 and node 7. The
// installation's users are those of the download fixture.
#include <functional>
#include <string>
#include <vector>

#include "access/readercard/reader_card_transfer.h"
#include "download_fixture.h"

namespace vigil::test {

class ReaderCardFixture : public DownloadFixture {
 protected:
  static constexpr int kAreaB = 3;

  std::string NetworkConfig() const override;
  void SetUp() override;

  // Replaces users first..last of the record store by blank records with other cards.
  void BlankUsers(uint32_t first, uint32_t last);
  // Bytes of a reader's card memory, asked through the controller's forwarder.
  std::vector<uint8_t> ReaderMemory(int area, uint8_t node, uint8_t reader, uint16_t address, uint8_t count);
  // The frame log's lines for `node` of any area, as "<area>:<hex body>".
  std::vector<std::string> FramesTo(uint8_t node);

  ReaderCardTransfer Transfer() { return ReaderCardTransfer(Context(), 50000, nullptr); }
  // Users first..last as the store now reads them, beside the records WriteUsers gave
  // them: the card's low 32 bits, the access bits and, for the kinds that carry it, the
  // zone are the same; `more` checks what else the test expects.
  void ExpectReadBack(uint32_t first, uint32_t last, int kind,
                      const std::function<void(const UserRecord& want, const UserRecord& got)>& more = nullptr);
  // A job for reader 1 of `node` in area 0, its door-group filter testing doors 1 and 2.
  static ReaderCardJob ReaderOneJob(int kind, uint8_t node, uint32_t first, uint32_t last) {
    ReaderCardJob job;
    job.node = node;
    job.reader = 1;
    job.kind = kind;
    job.doorA = 1;
    job.doorB = 2;
    job.first = first;
    job.last = last;
    return job;
  }
};

}  // namespace vigil::test
