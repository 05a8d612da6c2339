#pragma once
// The card download to one controller: the controller query, the anti-passback reset of
// the user range, the card records in the family's layout, the door maps of users with
// their own door-group set, the site-code map and (family 10) the validity periods.
//
// A user whose record cannot be read is never sent: it is skipped, read again once the
// phase has gone through the range (the store may be back after an outage), and once the
// controller's download ends, one message names the users still left out.
#include <wx/string.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <set>
#include <vector>

#include "datastore/records/record_user.h"
#include "link/download/card_records.h"
#include "link/download/controller_command.h"
#include "link/download/door_rights.h"
#include "link/download/download_context.h"
#include "link/download/user_read_ahead.h"

namespace vigil {

class CardDownload {
 public:
  // Result of Run: every phase went through; the operator cancelled a prompt of the
  // anti-passback, card, site-code or validity phase (or the first address lies past
  // the capacity); the query failed or was cancelled, the firmware is too old, or a
  // door-map prompt was cancelled.
  static constexpr int kDone = 1, kCancelled = 0, kFailed = -1;

  CardDownload(const DownloadContext& context, int area, uint8_t node, uint8_t family,
               uint32_t capacity, uint32_t firstUser, uint32_t lastUser);
  int Run();

  // The last address the query allowed (after Run).
  uint32_t LastAddress() const { return m_last; }
  // Whether the range holds any user the controller can take (after the query).
  bool HasUsers() const { return !m_noUsers && m_first <= m_last; }
  const std::set<uint32_t>& UnreadableUsers() const { return m_unreadable; }

 private:
  static constexpr int kContinue = 2;

  int RunPhases();
  int Query();
  int QueryInformation();
  int ResetAntiPassback();
  int ResetAntiPassbackBits(uint32_t start, uint32_t page);
  int ResetAntiPassbackFamily18();
  int SendCards();
  int SendCardRange(uint32_t from, uint32_t to);
  int SendBatch26(uint32_t& u, const UserRecord& first, uint32_t last);
  int SendBatch29(uint32_t& u, const UserRecord& first, uint32_t last);
  // Families whose users of door group 255 get their own set in the door-map phase:
  // panels (3, 4, 13) and controllers of one door (5 to 8, 12, 15, 17, 19).
  static bool IsPanelFamily(uint8_t family);
  static bool SendsDoorMapsLater(uint8_t family);
  int SendDoorMaps();
  int SendDoorMapsOfRange(uint32_t from, uint32_t to);
  int SendSiteCodes();
  int SendValidityPeriods();
  int SendValidityRange(uint32_t from, uint32_t to);

  using RangeSender = int (CardDownload::*)(uint32_t from, uint32_t to);
  // Runs a phase's `sendRange` over the download's range, then over the users it could
  // not read, read again now that the store may be back (after an outage); only users
  // still unreadable are noted as left out. The users are read by range ahead of the
  // frames, with the own door-group sets (of this controller's area) of the users of
  // door group 255 when `withDoorSets`.
  int SendUsers(RangeSender sendRange, bool withDoorSets);
  int SendReadAhead(RangeSender sendRange, uint32_t from, uint32_t to, bool withDoorSets);
  // Reads user `u` through the phase's read-ahead, and m_userSet when the phase reads
  // sets; false (and `u` noted as missed) when the store cannot read them.
  bool ReadUser(uint32_t u, UserRecord& rec);
  bool Send(const std::vector<uint8_t>& body, const CommandRule& rule);
  void ShowUserProgress(uint32_t u, const char* label);
  void ReportUnreadable() const;
  wxString Target() const;
  uint8_t SlotOf(const UserRecord& rec);

  DownloadContext m_ctx;
  ControllerCommandSender m_sender;
  int m_area;
  uint8_t m_node, m_family;
  uint32_t m_capacity, m_first, m_last;
  bool m_noUsers = false;  // a controller that holds no user: the range is empty
  DoorRights m_rights;
  DoorNumbers m_doors{};      // D0 to D15
  DoorNumbers m_panelDoors{}; // P0 to P15 (families 3, 4, 13)
  uint8_t m_ownDoor = 0;      // d (families 5 to 8, 12, 15, 17, 19)
  uint8_t m_infoCode = 0;
  uint8_t m_firmware = 0;
  bool m_sendsDoorMaps = true;  // false: the door-map phase walks the range only
  SiteCodeTable m_siteCodes;
  std::time_t m_phaseStart = 0;
  uint32_t m_refreshedAt = 0;
  std::set<uint32_t> m_unreadable;  // left out of the download
  std::set<uint32_t> m_missed;      // not read by the running pass of a phase
  std::unique_ptr<UserReadAhead> m_readAhead;  // the users of the running pass
  UserDoorGroupSet m_userSet{};  // the own set of the user read last (door group 255)
};

}  // namespace vigil
