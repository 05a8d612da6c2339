/*
 * Takes one controller through a card download: a query learns its doors, firmware and how many
 * users it holds, then a fixed chain of phases sends the users and the tables their records refer
 * to. A phase that returns anything but kContinue ends the chain, and its value becomes the result
 * of Run. Phases that read users do so under SendReadAhead, which owns the read-ahead behind
 * ReadUser. Failed addresses collect in m_missed; those left after the second pass move to
 * m_unreadable for one final report.
 */
#include "link/download/card_download.h"

#include <algorithm>

#include "datastore/client_record_store.h"
#include "link/area_node_table.h"
#include "link/download/address_list.h"
#include "link/download/download_families.h"
#include "link/download/download_progress.h"
#include "link/download/missed_users.h"
#include "platform/message_box.h"
#include "platform/utf16_field.h"
#include "resources/string_table.h"

namespace vigil {

namespace {

constexpr uint32_t kCardPhaseText = 10023;
const char kOldControllerFirmware[] = "Update MX-469H F/W to Vsersion 4.2 or later, Please !";
const char kOldSubNodeFirmware[] = "Update F/W to Version 3.7 build 161027 or later, Please !";

bool In(uint8_t family, std::initializer_list<int> codes) {
  return std::find(codes.begin(), codes.end(), family) != codes.end();
}

}  // namespace

CardDownload::CardDownload(const DownloadContext& context, int area, uint8_t node, uint8_t family,
                           uint32_t capacity, uint32_t firstUser, uint32_t lastUser)
    : m_ctx(context),
      m_sender(context.link, context.pause),
      m_area(area),
      m_node(node),
      m_family(family),
      m_capacity(capacity),
      m_first(firstUser),
      m_last(lastUser),
      m_rights(context.store, context.store.m_bHugeDoorGroupMode ? area : 1) {
  // Some queries fill only part of the array: family 18 sets entries 0 to 2, family 22 without
  // sub-nodes 0 and 1. Their four-door records still read entry 3, which then holds the node
  // number.
  std::fill(std::begin(m_doors), std::end(m_doors), node);
}

wxString CardDownload::Target() const {
  return wxString::Format("To %s:%03d", LoadU16Field(m_ctx.table.area[m_area].AreaName), m_node);
}

int CardDownload::Run() {
  // The report also follows a cancelled or failed download, so users missed before the stop are
  // still named.
  const int result = RunPhases();
  ReportUnreadable();
  return result;
}

int CardDownload::RunPhases() {
  if (m_first > m_capacity) return kCancelled;
  m_ctx.progress.SetPhase(Target());
  // The order matters: Query sets the fields later phases branch on and may shorten m_last, and
  // SendCards starts a new site-code table. Card and door-map records take slots from it, so
  // SendSiteCodes must follow both.
  for (int (CardDownload::*phase)() :
       {&CardDownload::Query, &CardDownload::ResetAntiPassback, &CardDownload::SendCards,
        &CardDownload::SendDoorMaps, &CardDownload::SendSiteCodes,
        &CardDownload::SendValidityPeriods}) {
    const int step = (this->*phase)();
    if (step != kContinue) return step;
  }
  m_ctx.progress.SetPhase("----  100%  ----");
  m_ctx.progress.SetStepRange(0, 100);
  m_ctx.progress.SetStepPos(100);
  return kDone;
}

bool CardDownload::Send(const std::vector<uint8_t>& body, const CommandRule& rule) {
  return m_sender.Send(static_cast<uint8_t>(m_area), body, rule);
}

int CardDownload::SendUsers(RangeSender sendRange, bool withDoorSets) {
  if (!HasUsers()) return kContinue;
  m_missed.clear();
  int step = SendReadAhead(sendRange, m_first, m_last, withDoorSets);
  // A cancelled or failed phase gets no second pass. The lambda writes to this same step, so a
  // cancellation during the second pass becomes the phase's result.
  if (step == kContinue) {
    SendMissedUsersAgain(m_ctx.store.m_odbc, m_missed, [&](uint32_t from, uint32_t to) {
      step = SendReadAhead(sendRange, from, to, withDoorSets);
      return step == kContinue;
    });
  }
  m_unreadable.insert(m_missed.begin(), m_missed.end());
  m_missed.clear();
  return step;
}

int CardDownload::SendReadAhead(RangeSender sendRange, uint32_t from, uint32_t to, bool withDoorSets) {
  m_readAhead = std::make_unique<UserReadAhead>(m_ctx.store, from, to,
                                                withDoorSets ? m_rights.AreaIndex() : UserReadAhead::kNoDoorSets);
  const int step = (this->*sendRange)(from, to);
  m_readAhead.reset();
  return step;
}

// Works only during SendReadAhead, as m_readAhead is null otherwise. Callers hand m_userSet to
// m_rights before reading the next user, whose set takes its place.
bool CardDownload::ReadUser(uint32_t u, UserRecord& rec) {
  if (m_readAhead->Read(u, rec, &m_userSet)) return true;
  // A card batch that stops at an unreadable user leaves it to the range loop, which reads it
  // again; the set keeps one entry.
  m_missed.insert(u);
  return false;
}

void CardDownload::ReportUnreadable() const {
  if (m_unreadable.empty()) return;
  AfxMessageBox(wxString::Format("%s: %zu user records could not be read and were not sent "
                                 "(addresses %s).",
                                 Target(), m_unreadable.size(), AddressList(m_unreadable)),
                MB_OK | MB_ICONWARNING);
}

void CardDownload::ShowUserProgress(uint32_t u, const char* label) {
  // Only the card phase sets m_phaseStart, so door-map and validity progress count from there too.
  // 125 seconds show as 02:05.
  const long elapsed = static_cast<long>(std::difftime(std::time(nullptr), m_phaseStart) + 0.5);
  m_ctx.progress.SetPhase(LoadResString(kCardPhaseText) + label +
                          wxString::Format(label[0] ? "  %04u    (%02ld:%02ld)"
                                                    : "  %05u    (Time Used:%02ld:%02ld)",
                                           u, elapsed / 60, elapsed % 60));
}

// The controller query: the door numbers, firmware and information code that the later
// phases use, and the last address the controller can hold.
int CardDownload::Query() {
  // Counts addresses, so the last usable one is bound - 1. Zero is handled apart below because the
  // unsigned subtraction would wrap to a huge address.
  uint32_t bound = m_capacity;
  if (In(m_family, {9, 10, 11, 16, 18, 20, 21, 22})) {
    const int step = QueryInformation();
    if (step != kContinue) return step;
    // These two codes replace the given capacity: a range ending at 9999 is cut to 6143.
    if (In(m_family, {9, 10, 11, 16, 20}) && (m_infoCode == 0x37 || m_infoCode == 0x38)) bound = 6144;
  } else if (In(m_family, {3, 4, 13})) {
    // Byte 4 also 3; the door numbers of readers 1 to 16 are bytes 8 to 23.
    CommandRule rule({3}, ReadsThrough(23), 3, 100, ":Get Control Panel Parameters");
    rule.check = [](const uint8_t* reply, size_t) { return reply[4] == 3; };
    if (!Send({m_node, 0x12}, rule)) return kFailed;
    for (int i = 0; i < 16; ++i) m_panelDoors[i] = m_sender.ReplyByte(static_cast<size_t>(8 + i));
  } else if (IsOneDoorController(m_family)) {
    // Byte 4 the kind (0x10 to 0x1F), byte 6 the door.
    CommandRule rule({3}, ReadsThrough(6), 3, 100, ":Get Controller Information");
    rule.check = [](const uint8_t* reply, size_t) { return reply[4] >= 0x10 && reply[4] <= 0x1F; };
    if (!Send({m_node, 0x12}, rule)) return kFailed;
    m_ownDoor = m_sender.ReplyByte(6);
  }
  // A controller that holds no user gets no user record, but the phases still run (the
  // site-code map goes out, empty).
  if (bound == 0) m_noUsers = true;
  else m_last = std::min(m_last, bound - 1);
  return kContinue;
}

int CardDownload::QueryInformation() {
  // Families 18, 21 and 22 read their door numbers up to reply byte 16; the others read
  // as far as the reply's length count says and judge a short count as old firmware.
  CommandRule rule({3}, In(m_family, {18, 21, 22}) ? ReadsThrough(16) : ReadsAsCounted(11), 3, 100,
                   ":Get Controller Information");
  if (!Send({m_node, 0x24}, rule)) return kFailed;
  // Reads whichever reply arrived last: the 0x24 reply at first, the 0x12 reply once the sub-node
  // query has gone through. Firmware and information code must therefore be stored before that
  // query.
  const auto byte = [&](size_t k) { return m_sender.ReplyByte(k); };
  m_firmware = byte(11);
  if (m_family == 18) {
    m_doors[0] = byte(12), m_doors[1] = byte(13), m_doors[2] = byte(16);
    return kContinue;
  }
  if (m_family == 21 || m_family == 22) {
    m_doors[0] = byte(12), m_doors[1] = byte(13);
    m_infoCode = byte(15);
    // SendBatch26 tests the same code for family 22 and then uses all 16 doors, so the sub-node
    // numbers must be loaded here.
    if (m_infoCode != kCtlCodeWiegandSubNodes) return kContinue;
    // The door numbers of the sub-nodes are bytes 4 to 19.
    CommandRule subNodes({3}, ReadsThrough(19), 1, 0);
    subNodes.prompt = false;
    if (!Send({m_node, 0x12, 0x05}, subNodes)) {
      AfxMessageBox(kOldSubNodeFirmware, MB_OK);
      return kFailed;
    }
    for (int i = 0; i < 16; ++i) m_doors[i] = byte(static_cast<size_t>(4 + i));
    return kContinue;
  }
  // Families 9, 10, 11, 16, 20.
  if (byte(0) < 13 || m_firmware < 0x42) {
    // The version is held in hex digits: 0x42 is the 4.2 named in the message, and 0x41 is
    // refused.
    AfxMessageBox(kOldControllerFirmware, MB_OK);
    return kFailed;
  }
  // Both values come from byte 15 but need different counts. With a count of 15 or 16 the byte
  // still picks the door layout, while m_infoCode stays 0, so the 6144 limit and the validity
  // phase do not apply.
  m_infoCode = byte(0) >= 17 ? byte(15) : 0;
  // A reply counted 13 or 14 ends before byte 15: its doors take the last rule.
  const uint8_t layout = byte(0) >= 15 ? byte(15) : 0;
  if (m_firmware < 0x66) {
    m_doors[0] = m_doors[1] = m_node;
  } else if (layout == 0x27) {
    m_doors[0] = byte(13), m_doors[1] = byte(14);
  } else if (layout == 0x86 || layout == 0x20) {
    m_doors[0] = byte(12), m_doors[1] = byte(13);
  } else {
    // Both entries name one door, so the two door bits of a user's record always agree.
    m_doors[0] = m_doors[1] = byte(13);
  }
  return kContinue;
}

}  // namespace vigil
