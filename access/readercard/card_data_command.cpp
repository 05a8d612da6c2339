/*
 * Carries out one card data request over a range of user addresses, picking the path from the
 * controller kind, the direction and, for some kinds, the controller's version or family. Kinds
 * that the reader card transfer serves are handed to it whole. The other reads start from the user
 * record already stored, lay the reply's fields over it and pass it to a batching store, while
 * writes give a copy of each record to the user download. The helpers take area, node and range
 * from the request member, so Run fills it before calling them.
 */
#include "access/readercard/card_data_command.h"

#include "access/readercard/read_back_store.h"
#include "datastore/client_record_store.h"
#include "link/area_node_table.h"
#include "link/download/user_read_ahead.h"
#include "link/download/user/user_download.h"
#include "link/download/user/user_frames.h"
#include "platform/beep.h"
#include "platform/message_box.h"

namespace vigil {

CardDataCommand::CardDataCommand(const DownloadContext& context, uint32_t userCount,
                                 ReaderCardTransfer::UserListener onUser, ReaderCardTransfer::SitesListener onSitesRead)
    : m_ctx(context),
      m_userCount(userCount),
      m_onUser(std::move(onUser)),
      m_onSitesRead(std::move(onSitesRead)),
      m_sender(context.link, context.pause) {}

bool CardDataCommand::Run(const CardDataRequest& request) {
  // The area indexes the node table further down, so a bad one is turned away before any lookup or
  // frame.
  if (request.last < request.first || request.area < 0 || request.area >= kAreaCount) return false;
  m_request = request;
  if (ReaderCardTransfer::Serves(request.kind)) {
    ReaderCardJob job;
    job.area = request.area;
    job.node = request.node;
    job.reader = request.reader;
    job.kind = request.kind;
    // The door-group filter tests the reader's own door and the next.
    job.doorA = request.reader;
    job.doorB = static_cast<uint8_t>(request.reader + 1);
    job.first = request.first;
    job.last = request.last;
    ReaderCardTransfer transfer(m_ctx, m_userCount, m_onUser, m_onSitesRead);
    return request.read ? transfer.Read(job) : transfer.Write(job);
  }
  const AreaInfo& info = m_ctx.table.area[request.area];
  switch (request.kind) {
    case 4:
    case 5:
      if (!request.read) return WriteRange(true);
      if (request.kind == 5 && request.version > 144) return ReadBack(UserReadLayout::WithSiteCode);
      // The site table has to come first: these replies carry an index into it instead of the
      // code, and the decoder looks the code up in m_sites.
      return ReadSiteTable() && ReadBack(UserReadLayout::WithSiteIndex);
    case 6:
      if (!request.read) {
        if (!WriteRange(false)) return false;
        Beep(1500, 20);
        return true;
      }
      if (!info.PollNode[request.node] || info.NodeStatus[request.node] != kNodeOnline) {
        AfxMessageBox(wxString::Format("Controller (%02d:%03d) is not polled or not on line.", request.area,
                                       request.node),
                      MB_OK | MB_ICONERROR);
        return false;
      }
      if (info.NetFamily[request.node] == 22) return ReadBack(UserReadLayout::Family22);
      return ReadBack(UserReadLayout::WithSiteCode);
    default:
      return false;
  }
}

bool CardDataCommand::SendRead(const std::vector<uint8_t>& body, ReplyNeed need) {
  CommandRule rule({3}, need, 1, 0);
  return m_sender.Send(static_cast<uint8_t>(m_request.area), body, rule);
}

bool CardDataCommand::ReadSiteTable() {
  // Fifty frames of four codes fill the 200 entries. Code k starts at reply byte 4 + 10k, so the
  // fourth lies in bytes 34 and 35, the last ones asked for.
  for (int first = 0; first < kCardDataSites; first += 4) {
    if (!SendRead(SiteTableReadFrame(m_request.node, static_cast<uint8_t>(first)), ReadsThrough(35))) return false;
    for (int k = 0; k < 4; ++k) m_sites[first + k] = SiteCodeOfReply(m_sender.Reply(), k);
    m_sender.PauseFor(20);
  }
  return true;
}

bool CardDataCommand::LoadUser(UserReadAhead& users, uint32_t address, UserRecord& rec) {
  if (users.Read(address, rec)) return true;
  AfxMessageBox(wxString::Format("User %u could not be read from the user file.", address), MB_OK | MB_ICONERROR);
  return false;
}

bool CardDataCommand::ReadBack(UserReadLayout layout) {
  ReadBackStore stored(m_ctx.store);
  // The outcome is kept in a variable so that the flush can stand first in the return; with the
  // operands swapped, && would skip the flush after a failed read.
  const bool read = layout == UserReadLayout::Family22 ? ReadFamily22Range(stored) : ReadRange(layout, stored);
  // The users read before a failure are stored as well.
  return stored.Flush() && read;
}

bool CardDataCommand::StoreUser(ReadBackStore& stored, uint32_t address, const UserRecord& rec) {
  if (!stored.Add(address, rec)) return false;
  // The listener hears of a user only after the store has accepted him, with a number counted from
  // 0: address 105 in a range starting at 100 is number 5.
  if (m_onUser) m_onUser(address, rec, static_cast<int>(address - m_request.first));
  return true;
}

bool CardDataCommand::ReadRange(UserReadLayout layout, ReadBackStore& stored) {
  UserReadAhead users(m_ctx.store, m_request.first, m_request.last, UserReadAhead::kNoDoorSets);
  for (uint32_t i = m_request.first; i <= m_request.last; ++i) {
    UserRecord rec{};
    // The stored record is loaded before the read because a reply fills only some fields; the rest
    // go back to the store as they were.
    if (!LoadUser(users, i, rec) || !SendRead(UserReadFrame(m_request.node, i), UserReadNeed(layout)))
      return false;
    DecodeUserRead(layout, m_sender.Reply(), m_sites, rec);
    if (!StoreUser(stored, i, rec)) return false;
  }
  return true;
}

bool CardDataCommand::ReadFamily22Range(ReadBackStore& stored) {
  UserReadAhead users(m_ctx.store, m_request.first, m_request.last, UserReadAhead::kNoDoorSets);
  for (uint32_t i = m_request.first; i <= m_request.last; ++i) {
    UserRecord rec{};
    if (!LoadUser(users, i, rec) ||
        !SendRead(ReadBackFrame(m_request.node, i), UserReadNeed(UserReadLayout::Family22))) {
      return false;
    }
    // The first reply is decoded before the begin date is requested, since Reply() then gives the
    // answer to that second command.
    DecodeUserRead(UserReadLayout::Family22, m_sender.Reply(), m_sites, rec);
    if (!SendRead(BeginDateReadFrame(m_request.node, i), ReadsThrough(5))) return false;
    DecodeBeginDate(m_sender.Reply(), rec);
    if (!StoreUser(stored, i, rec)) return false;
  }
  // The current address is a signed 64-bit value, so its default of -1 compares below every range
  // and gives no beep.
  if (m_request.current >= m_request.first && m_request.current <= m_request.last) Beep(1500, 20);
  return true;
}

bool CardDataCommand::WriteRange(bool everyArea) {
  UserDownload download(m_ctx, m_userCount);
  UserReadAhead users(m_ctx.store, m_request.first, m_request.last, UserReadAhead::kNoDoorSets);
  for (uint32_t i = m_request.first; i <= m_request.last; ++i) {
    UserRecord loaded{};
    if (!LoadUser(users, i, loaded)) return false;
    for (int area = 0; area < kAreaCount; ++area) {
      // Kinds 4 and 5 reach that node number in every area that polls it; kind 6 the
      // chosen area.
      const bool chosen = everyArea ? m_ctx.table.area[area].PollNode[m_request.node] != 0 : area == m_request.area;
      if (!chosen) continue;
      // ToNode takes the record by non-const reference, so each area gets its own copy and neither
      // the next area nor the listener sees a change made for this one.
      UserRecord rec = loaded;
      if (download.ToNode(area, m_request.node, i, false, rec) != UserDownload::kInController) return false;
    }
    if (m_onUser) m_onUser(i, loaded, static_cast<int>(i - m_request.first));
  }
  return true;
}

}  // namespace vigil
