#pragma once
// Writes a range of users into a card reader's own user list and reads a range back
// into the user records, for the reader kinds that keep their users in card memory
// (kinds 0 to 3: older readers on a controller), take them one by one through a
// controller (7, 8) or are nodes themselves (9). Every command that fails asks
// Retry/Cancel; Cancel ends the transfer at once, the users already transferred stay.
#include <cstdint>
#include <functional>
#include <span>

#include "access/readercard/reader_card_frames.h"
#include "access/readercard/reader_site_table.h"
#include "link/download/download_context.h"

namespace vigil {

class ReadBackStore;
class UserReadAhead;
struct UserDoorGroupSet;

// What the operator chose: the reader, its kind (0 to 3, 7 to 9), the doors the
// door-group filter of kinds 0, 2 and 7 tests and the range of user addresses.
struct ReaderCardJob {
  int area = 0;
  uint8_t node = 1;
  uint8_t reader = 1;
  int kind = 0;
  uint8_t doorA = 0, doorB = 0;
  uint32_t first = 0, last = 0;
};

class ReaderCardTransfer {
 public:
  // Called after each user transferred (its address, record and the running count).
  using UserListener = std::function<void(uint32_t address, const UserRecord& rec, int count)>;
  // Called when a write of kinds 0 to 3 has read the reader's site table (its 48 codes),
  // before it writes a user.
  using SitesListener = std::function<void(std::span<const uint16_t> sites)>;

  ReaderCardTransfer(const DownloadContext& context, uint32_t userCount, UserListener onUser,
                     SitesListener onSitesRead = {});

  // False when a command failed and the operator cancelled, a controller was of the
  // wrong type or a record could not be read or stored.
  bool Write(const ReaderCardJob& job);
  bool Read(const ReaderCardJob& job);

  // Users transferred by the last Write or Read.
  int Count() const { return m_count; }
  // The site table the last Write of kinds 0 to 3 built and wrote back: all free at its
  // start, then the sites its users needed.
  const ReaderSiteTable& SiteTable() const { return m_sites; }
  // The reader's site table as the last Write or Read of kinds 0 to 3 read it.
  const ReaderSiteTable& ReaderSites() const { return m_readerSites; }

  static bool KeepsCardMemory(int kind) { return kind >= 0 && kind <= 3; }
  static bool Serves(int kind) { return KeepsCardMemory(kind) || (kind >= 7 && kind <= 9); }

 private:
  // Takes the job and its route, and reads the reader's site table (kinds that keep card
  // memory) or asks its capacity; `device` names the target in the failure message.
  bool Begin(const ReaderCardJob& job, const char* device, bool writing);
  bool Send(const std::vector<uint8_t>& body, std::vector<uint8_t> accepted, ReplyNeed need);
  bool ReadSiteTable();
  bool WriteSiteTable();
  // The reader's model and capacity (kinds 7 to 9); false when it cannot be asked.
  bool AskCapacity(bool writing);
  // The record of `address` (and his own door-group set, when `set` is given and the
  // reading asked for them); a record that cannot be read is reported.
  bool LoadUser(UserReadAhead& users, uint32_t address, UserRecord& rec, UserDoorGroupSet* set);
  // Reads users `first` to `last` from the reader into `stored`.
  bool ReadRange(uint32_t first, uint32_t last, ReadBackStore& stored);
  bool ReadOne(uint32_t address, UserRecord& rec);

  DownloadContext m_ctx;
  uint32_t m_userCount;
  UserListener m_onUser;
  SitesListener m_onSitesRead;
  ControllerCommandSender m_sender;
  ReaderCardJob m_job;
  ReaderRoute m_route;
  wxString m_failureText;
  ReaderSiteTable m_readerSites;  // as read from the reader
  ReaderSiteTable m_sites;        // built by a write
  uint8_t m_model = 0;
  uint32_t m_capacity = 1024;
  int m_count = 0;
};

}  // namespace vigil
