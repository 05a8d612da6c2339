/*
 * Moves a range of users between the user records and a card reader's own list, in either
 * direction. Begin sets up the job, the route and the error text, then either reads the site table
 * of a reader that keeps card memory or asks the reader's model for its capacity. The loops in
 * Write and ReadRange depend on that state: the model picks the user layout, the capacity cuts the
 * range, and the site table turns slots into site codes. Users go through one at a time, and the
 * first failed frame or record ends the run.
 */
#include "access/readercard/reader_card_transfer.h"

#include <algorithm>

#include "access/readercard/read_back_store.h"
#include "datastore/client_record_store.h"
#include "link/area_node_table.h"
#include "link/download/door_rights.h"
#include "link/download/user_read_ahead.h"
#include "link/download/user/user_capacity.h"
#include "platform/beep.h"
#include "platform/message_box.h"
#include "resources/string_table.h"

namespace vigil {

namespace {

constexpr uint32_t kCommErrorText = 10027, kMasterControllerText = 10029;
constexpr uint8_t kSixteenSubNodes = 0xC5;
// Four 2-byte codes go in each frame, so the 48 slots take 12 frames.
constexpr int kSiteReads = kReaderSiteSlots / 4;
// Of a status reply: the model of a reader, the code of a family-22 controller.
constexpr size_t kModelByte = 15;

// Kinds 0 and 1 hold 376 users, kinds 2 and 3 1001.
int CardMemoryLimit(int kind) { return kind <= 1 ? 376 : 1001; }

wxString ErrorText(const wxString& controllerLine) {
  return LoadResString(kCommErrorText) + controllerLine + LoadResString(kMasterControllerText);
}

}  // namespace

ReaderCardTransfer::ReaderCardTransfer(const DownloadContext& context, uint32_t userCount, UserListener onUser,
                                       SitesListener onSitesRead)
    : m_ctx(context),
      m_userCount(userCount),
      m_onUser(std::move(onUser)),
      m_onSitesRead(std::move(onSitesRead)),
      m_sender(context.link, context.pause) {}

// Uses the area and error text that Begin stores, so no frame may be sent before those are set.
bool ReaderCardTransfer::Send(const std::vector<uint8_t>& body, std::vector<uint8_t> accepted, ReplyNeed need) {
  CommandRule rule(std::move(accepted), need, 1, 0);
  rule.promptText = m_failureText;
  return m_sender.Send(static_cast<uint8_t>(m_job.area), body, rule);
}

bool ReaderCardTransfer::ReadSiteTable() {
  for (int r = 0; r < kSiteReads; ++r) {
    // The twelve steps of 8 bytes run from 0x20 to 0x7F and end right below the first user entry
    // at 0x80.
    const auto at = static_cast<uint16_t>(kReaderSiteTableAt + 8 * r);
    // The data starts at reply byte 4, so four codes of two bytes end at byte 11.
    if (!Send(RouteToReader(m_route, ReaderPayload::CardData, ReaderMemoryRead(at, 8)), {2, 3}, ReadsThrough(11))) return false;
    for (int k = 0; k < 4; ++k) {
      m_readerSites.codes[4 * r + k] = static_cast<uint16_t>(m_sender.ReplyByte(4 + 2 * k) << 8 |
                                                             m_sender.ReplyByte(5 + 2 * k));
    }
  }
  return true;
}

bool ReaderCardTransfer::WriteSiteTable() {
  m_failureText = ErrorText(wxString::Format(" Controller(%02d):(%03d)\n", m_job.node, m_job.reader));
  for (int r = 0; r < kSiteReads; ++r) {
    const auto at = static_cast<uint16_t>(kReaderSiteTableAt + 8 * r);
    const auto command = ReaderMemoryWrite(at, m_sites.Bytes(4 * r));
    if (!Send(RouteToReader(m_route, ReaderPayload::CardData, command), {4}, ReadsStatusOnly())) return false;
  }
  return true;
}

bool ReaderCardTransfer::AskCapacity(bool writing) {
  // The reader's model is byte 15, and the reply's length count (byte 0) says whether
  // the model gives the capacity.
  const ReplyNeed model = ReadsAsCounted(kModelByte);
  if (m_job.kind == 9) {
    if (!Send({m_job.node, 0x24}, {3}, model)) return false;
  } else {
    // On family 22 the controller itself is asked first, and a code other than the expected one
    // ends the job before anything is forwarded to the reader.
    if (m_route.family == 22) {
      // Byte 15 is the controller's code.
      if (!Send({m_job.node, 0x24}, {3}, ReadsThrough(kModelByte))) return false;
      if (m_sender.ReplyByte(kModelByte) != kSixteenSubNodes) {
        AfxMessageBox("Controller Type Error", MB_RETRYCANCEL | MB_ICONERROR);
        return false;
      }
      m_sender.PauseFor(writing ? 100 : 50);
    }
    if (!Send(RouteToReader(m_route, ReaderPayload::Status, ReaderStatusCommand()), {3}, model)) return false;
  }
  m_sender.PauseFor(100);
  // Reply byte 15 names the reader's model (and so the layout of its users); only a reply
  // counted 17 or more gives that model's capacity.
  m_model = m_sender.ReplyByte(kModelByte);
  // A reply with a shorter count leaves the capacity at 1024, though its model byte still decides
  // the layout.
  m_capacity = m_sender.ReplyByte(0) >= 17 ? UserCapacityOfModel(m_model, m_userCount) : 1024;
  if (!writing && m_job.kind != 9) m_sender.PauseFor(20);
  return true;
}

bool ReaderCardTransfer::LoadUser(UserReadAhead& users, uint32_t address, UserRecord& rec, UserDoorGroupSet* set) {
  if (users.Read(address, rec, set)) return true;
  AfxMessageBox(wxString::Format("User %u could not be read from the user file.", address), MB_OK | MB_ICONERROR);
  return false;
}

bool ReaderCardTransfer::Begin(const ReaderCardJob& job, const char* device, bool writing) {
  m_job = job;
  // The route is direct only for kind 9, where the node itself is the reader; otherwise the
  // controller's family selects the forwarder.
  m_route = {job.node, m_ctx.table.area[job.area & 0x0F].NetFamily[job.node], job.reader, job.kind == 9};
  m_failureText =
      ErrorText(wxString(device) + wxString::Format("(%02d:%03d):(%03d)\n", job.area, job.node, job.reader));
  // What an earlier job left behind is cleared before the first frame. Kinds with card memory
  // never ask for a capacity and keep the 1024 set here.
  m_readerSites = {};
  m_sites = {};
  m_model = 0;
  m_capacity = 1024;
  m_count = 0;
  if (KeepsCardMemory(job.kind)) return ReadSiteTable();
  return AskCapacity(writing);
}

bool ReaderCardTransfer::Write(const ReaderCardJob& job) {
  if (!Begin(job, " Controller", true)) return false;
  // The reader's sites go to the editor's table; the users get slots in a new table,
  // all free at the start, which replaces the reader's when the write needed sites.
  if (KeepsCardMemory(job.kind) && m_onSitesRead) m_onSitesRead(m_readerSites.codes);
  // A range wholly beyond the capacity shrinks to that one address: with 1024, users 2000 to 3000
  // become 1024 to 1024, which the capacity test in the loop then skips for kinds without card
  // memory.
  const uint32_t first = std::min(job.first, m_capacity), last = std::min(job.last, m_capacity);
  DoorRights rights(m_ctx.store, m_ctx.store.m_bHugeDoorGroupMode ? job.area : 1);
  const int limit = KeepsCardMemory(job.kind) ? CardMemoryLimit(job.kind) : 0;
  // The users come read by range, with their own door-group sets where the door-group
  // filter asks for them.
  const bool filters = KeepsCardMemory(job.kind) || job.kind == 7;
  UserReadAhead users(m_ctx.store, first, last, filters ? rights.AreaIndex() : UserReadAhead::kNoDoorSets);
  for (uint32_t i = first; i <= last && first <= last; ++i) {
    UserRecord rec{};
    UserDoorGroupSet set{};
    if (!LoadUser(users, i, rec, &set)) return false;
    if (KeepsCardMemory(job.kind)) {
      // The limit counts users actually sent, so those the door filter leaves out do not use it
      // up.
      if (m_count >= limit) continue;
      rights.ForUser(rec, set);
      const bool filtered = job.kind == 0 || job.kind == 2;
      // Kinds 0 and 2 send only users who may pass the reader's door; door group 0 is exempt from
      // the test. A user left out gets no frame, so his entry in the reader stays as it is, and
      // the listener is not called.
      if (filtered && rec.doorGroup != 0 && !rights.Permitted(job.doorA)) continue;
      // A negative slot means the site found no room; the entry is still sent, marked 0xFF.
      const int slot = m_sites.FindOrAddSlot(rec.tag1);
      const auto command = ReaderMemoryWrite(CardEntryAddress(i), CardEntry(rec, slot));
      if (!Send(RouteToReader(m_route, ReaderPayload::CardData, command), {4}, ReadsStatusOnly())) return false;
    } else if (i >= m_capacity) {
      continue;
    } else if (job.kind == 9) {
      const auto command = ReaderNodeUserWrite(ReaderTakesLongLayout(m_model), static_cast<uint16_t>(i), rec);
      if (!Send(RouteToReader(m_route, ReaderPayload::CardData, command), {4}, ReadsStatusOnly())) return false;
    } else {
      uint8_t mask = 0xFF;
      // Kind 7 works out the mask from the door rights, bit 0 for the first door and bit 1 for the
      // second: rights to the second alone give 0x02. Groups 0 and 0xFF keep the full mask.
      if (job.kind == 7 && rec.doorGroup != 0 && rec.doorGroup != 0xFF) {
        rights.ForUser(rec, set);
        mask = static_cast<uint8_t>((rights.Permitted(job.doorA) ? 1 : 0) | (rights.Permitted(job.doorB) ? 2 : 0));
      }
      // Kind 8 stores a user under his own address, while the other kind here packs them from 0
      // up: users 100 and 101 go to 100 and 101, or to 0 and 1.
      const auto index = static_cast<uint16_t>(job.kind == 8 ? i : static_cast<uint32_t>(m_count));
      const auto command = ReaderUserWrite(ReaderTakesLongLayout(m_model), index, rec, mask);
      if (!Send(RouteToReader(m_route, ReaderPayload::CardData, command), {4}, ReadsStatusOnly())) return false;
      if (m_route.family == 22) m_sender.PauseFor(50);
    }
    if (m_onUser) m_onUser(i, rec, m_count);
    ++m_count;
  }
  // The entries just sent refer to slots of the new table, so it has to follow whenever sites were
  // added to it.
  if (m_sites.Changed() && !WriteSiteTable()) return false;
  Beep(5000, 500);
  return true;
}

bool ReaderCardTransfer::Read(const ReaderCardJob& job) {
  if (!Begin(job, " 435E/447Ev2", false)) return false;
  const uint32_t first = std::min(job.first, m_capacity), last = std::min(job.last, m_capacity);
  ReadBackStore stored(m_ctx.store);
  // The result is held back so that the flush runs whatever the outcome; the closing beep needs
  // both to have succeeded.
  const bool read = ReadRange(first, last, stored);
  // The users read before a failure are stored as well.
  if (!stored.Flush() || !read) return false;
  Beep(3000, 500);
  return true;
}

bool ReaderCardTransfer::ReadRange(uint32_t first, uint32_t last, ReadBackStore& stored) {
  UserReadAhead users(m_ctx.store, first, last, UserReadAhead::kNoDoorSets);
  for (uint32_t i = first; i <= last && first <= last; ++i) {
    if (!KeepsCardMemory(m_job.kind) && i >= m_capacity) continue;
    UserRecord rec{};
    // The order matters: the stored record is loaded, the reader's fields are laid over it, and
    // the merged record is stored. Swapping the first two would overwrite what the reader sent.
    if (!LoadUser(users, i, rec, nullptr) || !ReadOne(i, rec) || !stored.Add(i, rec)) return false;
    if (m_onUser) m_onUser(i, rec, m_count);
    ++m_count;
  }
  return true;
}

bool ReaderCardTransfer::ReadOne(uint32_t address, UserRecord& rec) {
  if (KeepsCardMemory(m_job.kind)) {
    const auto command = ReaderMemoryRead(CardEntryAddress(address), 5);
    // The 5-byte entry occupies reply bytes 4 to 8, hence the need for byte 8 and the offset of 4
    // in the decoding.
    if (!Send(RouteToReader(m_route, ReaderPayload::CardData, command), {2, 3}, ReadsThrough(8))) return false;
    DecodeCardEntry(m_sender.Reply() + 4, m_readerSites.codes, rec);
    return true;
  }
  const bool longLayout = ReaderTakesLongLayout(m_model);
  const auto command = ReaderUserRead(static_cast<uint16_t>(address));
  // Bytes 17 and 11 hold the time zone, the last field decoded from the long and the short reply.
  if (!Send(RouteToReader(m_route, ReaderPayload::CardData, command), {3}, ReadsAsCounted(longLayout ? 17 : 11))) {
    return false;
  }
  DecodeReaderUser(m_sender.Reply(), m_sender.ReplyLength(), rec);
  if (!m_route.direct && m_route.family == 22) m_sender.PauseFor(20);
  return true;
}

}  // namespace vigil
