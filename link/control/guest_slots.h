#pragma once
// Which guests are inside: "GuestSta.dat" in the data folder, 201 records of 24 bytes
// (slot n at n x 24; record 200 is carried but no slot), each the entry time as an OLE
// date with its status (0 valid, 1 invalid), the inside flag and 8 bytes kept as read.
#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>

namespace vigil {

constexpr int kGuestSlots = 200;
constexpr int kGuestRecords = 201;

#pragma pack(push, 1)
struct GuestSlotRecord {
  double entryTime;
  int32_t entryStatus;
  int32_t inside;
  uint8_t unused[8];
};
#pragma pack(pop)
static_assert(sizeof(GuestSlotRecord) == 24);
constexpr size_t kGuestFileSize = kGuestRecords * sizeof(GuestSlotRecord);  // 4,824

class GuestSlots {
 public:
  GuestSlots();
  ~GuestSlots();
  GuestSlots(const GuestSlots&) = delete;
  GuestSlots& operator=(const GuestSlots&) = delete;

  // Opens the file (created when missing) and loads it when it holds exactly 4,824
  // bytes; otherwise every slot is reset (entry time `now`, not inside) and the file
  // rewritten at that size. False with `error` set when it cannot be opened or written.
  bool Open(const wxString& path, const wxDateTime& now, wxString& error);

  // A guest came in (entry time `now`, inside) or went out (not inside; the entry time
  // stays); the slot's record is written at once. Slots 200 and above are ignored
  // (true). False with `error` set when the record could not be written.
  bool Enter(int slot, const wxDateTime& now, wxString& error);
  bool Exit(int slot, wxString& error);

  bool Inside(int slot) const;
  // The entry time; invalid when its status says so.
  wxDateTime EntryTime(int slot) const;
  const GuestSlotRecord& Record(int slot) const { return m_records[slot]; }

 private:
  bool WriteRecord(int slot, wxString& error);
  void Close();

  GuestSlotRecord m_records[kGuestRecords] = {};
  int m_fd = -1;
  wxString m_path;
};

}  // namespace vigil
