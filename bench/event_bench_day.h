#pragma once
// What the event benchmarks share: a small installation to decode against and a day
// file of generated events in a folder of its own, removed when the program ends.
#include "eventlog/decode/event_decoder.h"
#include "eventlog/decode/event_lookup.h"

#include <string>

namespace vigil::bench {

// One area, a few doors and users. Names are kept ready, as the program's network table
// and door-name cache keep them.
class BenchLookup : public EventLookup {
 public:
  BenchLookup();
  bool ReadUserRecord(int address, UserRecord& rec) override;
  // The users are held in memory, as the program's lookup holds a batch of them.
  const UserRecord* FindUserRecord(int address) override;
  void AppendDoorName(uint8_t area, uint8_t door, wxString& out) override;
  const AreaDoorGroupRecord* GetAreaDoorGroup(uint8_t) override { return nullptr; }
  bool GetIoPointName(uint8_t, uint8_t, uint16_t, wxString&) override { return false; }
  void AppendAreaName(uint8_t, wxString& out) override { out += m_areaName; }
  wxString GetNodeName(uint8_t area, uint8_t node) override;
  uint8_t GetNodeFamily(uint8_t, uint8_t) override { return 1; }
  wxString GetOperatorName(int) override { return "manager"; }

 private:
  UserRecord m_users[64] = {};
  wxString m_doorNames[256];
  wxString m_nodeNames[256];
  wxString m_areaName = L"Area";
};

// The time of the n-th event of the day below: second n of 2026-03-07 (from midnight
// again after a day's seconds).
void SetBenchDayTime(EventRecord& record, int n);

// The day 2026-03-07 of `records` events (mostly access events, with refusals, alarms,
// inputs, messages and hidden codes) of users 0 to `users` - 1 in turn, in a temporary
// event folder that the profile names.
struct BenchDayFile {
  explicit BenchDayFile(int records, int users = 900);
  ~BenchDayFile();
  BenchDayFile(const BenchDayFile&) = delete;
  BenchDayFile& operator=(const BenchDayFile&) = delete;

  std::string folder;
  std::string path;
};

// Decoder settings and document state for the installation above.
struct BenchDecoding {
  BenchDecoding();
  BenchLookup lookup;
  EventDecoderSettings settings;
  EventDocumentState doc;
};

}  // namespace vigil::bench
