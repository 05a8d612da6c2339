/*
 * Builds the node list of an area and the reader list of a node. NodeListEntries works from the
 * area table alone; LoadReaderList also questions the controller where its family calls for it,
 * and turns door numbers into names with `doorName`. A question without an accepted reply does not
 * fail the load: the list comes back shorter, without door names or with default labels. Entry
 * order and leading digits matter, because ReaderNumber turns an entry back into a reader from
 * them.
 */
#include "link/control/reader_list.h"

#include <mutex>
#include <shared_mutex>

#include "link/area_node_table.h"
#include "link/control/controller_reply.h"
#include "link/family_codes.h"
#include "platform/codepage.h"

namespace vigil {

namespace {

constexpr uint8_t kDoorNamingFirmware =
    102;  // information replies from this version name their door

wxString OnlineText(bool online) { return online ? "On  Line" : "Off Line"; }

wxString NodeName(const AreaNodeTable& table, int area, int node) {
  const char16_t* name = table.area[area].NetIdName[node];
  size_t n = 0;
  while (n < static_cast<size_t>(kNameChars) && name[n]) ++n;
  return FromU16(std::u16string_view(name, n));
}

// The number must stay in front, since ReaderNumber reads it back from the first two characters.
wxString ReaderEntry(int reader, const wxString& door, bool online) {
  return wxString::Format("%02d:%-32s(%s)", reader, door, OnlineText(online));
}

// Asks until a reply of status 3 holds every byte up to `need`'s.
bool Query(CJsonClient& link, int area, std::vector<uint8_t> body, ReplyNeed need, const wxString& suffix,
           ControllerReply& reply) {
  return SendUntilAccepted(link, static_cast<uint8_t>(area), body, StatusIs(3, need), suffix, reply);
}

// The reader mask (bytes 4 and 5) and the on-line bytes of readers 1 to 16 (6 to 21).
constexpr ReplyNeed kPresenceNeed = ReadsThrough(21);

void ReadersThroughController(CJsonClient& link, int area, uint8_t node,
                              const DoorNameSource& doorName, ReaderList& list) {
  ControllerReply ports, presence, doors;
  const bool portsRead = Query(link, area, {node, 0x5A}, ReadsThrough(5), wxString(), ports);
  // The ports are added even when their door numbers could not be read, since entries 0 and 1 are
  // later taken as WG-1 and WG-2.
  list.entries.push_back("WG-1:" + (portsRead ? doorName(area, ports[4]) : wxString()));
  list.entries.push_back("WG-2:" + (portsRead ? doorName(area, ports[5]) : wxString()));
  if (!Query(link, area, {node, 0x15}, kPresenceNeed, wxString(), presence)) return;
  // Bit n - 1 stands for reader n: bytes 0x05 and 0x08 give 0x0805, which is readers 1, 3 and 12.
  list.readerMask = static_cast<uint16_t>(presence[4] | presence[5] << 8);
  // The door numbers of readers 1 to 16 are bytes 8 to 23, with byte 4 also 3.
  ReplyCheck doorsAccepted = StatusIs(3, ReadsThrough(23));
  doorsAccepted.also = [](const ControllerReply& r) { return r[4] == 3; };
  const bool doorsRead = SendUntilAccepted(link, static_cast<uint8_t>(area), {node, 0x12}, doorsAccepted,
                                           wxString(), doors);
  for (int n = 1; n <= 16; ++n) {
    if (!(list.readerMask >> (n - 1) & 1)) continue;
    const wxString door =
        doorsRead ? doorName(area, doors[static_cast<size_t>(8 + n - 1)]) : wxString();
    // An on-line byte of 0 means on line. Reader 12 has its state in byte 17 and its door in byte
    // 19.
    list.entries.push_back(ReaderEntry(n, door, presence[static_cast<size_t>(6 + n - 1)] == 0));
  }
}

void ReadersOfWiegandController(CJsonClient& link, AreaNodeTable& table, int area, uint8_t node,
                                const DoorNameSource& doorName, ReaderList& list) {
  const wxString suffix = wxString::Format("(%03d)", node);
  ControllerReply info, presence, doors;
  // Byte 15 is the node's controller code.
  if (!Query(link, area, {node, 0x24}, ReadsThrough(15), suffix, info)) return;
  {
    std::unique_lock<std::shared_mutex> write(AreaNodeTableMutex());
    // Stored for later commands: ReaderControl reads CtlCode to choose the frame form, so a node's
    // readers should be loaded before it is commanded.
    table.area[area].CtlCode[node] = info[15];
  }
  // When this fails the mask stays 0, so the loop at the end adds no reader and does not touch the
  // missing reply.
  if (Query(link, area, {node, 0x12, 0x81}, kPresenceNeed, suffix, presence))
    list.readerMask = static_cast<uint16_t>(presence[4] | presence[5] << 8);
  // Only the first two queries name the node in their box.
  // The door numbers of the ports and of readers 1 to 16 are bytes 4 to 19.
  if (!Query(link, area, {node, 0x12, 0x05}, ReadsThrough(19), wxString(), doors)) {
    // Default labels for both ports and 16 readers, listed whatever the mask says; they keep the
    // order and digits that ReaderNumber needs.
    list.entries = {"Main   /WG-1", "WG Port/WG-2"};
    for (int n = 1; n <= 16; ++n) list.entries.push_back(wxString::Format("%02d", n));
    return;
  }
  list.entries.push_back("WG1:" + doorName(area, doors[4]));
  list.entries.push_back("WG2:" + doorName(area, doors[5]));
  if (info[15] != kCtlCodeWiegandSubNodes) return;
  for (int n = 1; n <= 16; ++n) {
    if (!(list.readerMask >> (n - 1) & 1)) continue;
    list.entries.push_back(ReaderEntry(n, doorName(area, doors[static_cast<size_t>(4 + n - 1)]),
                                       presence[static_cast<size_t>(6 + n - 1)] == 0));
  }
}

// The door of a node that is one door: the node's number, or the door that a recent
// controller names in its information reply.
uint8_t AskedDoorNumber(CJsonClient& link, int area, uint8_t node, uint8_t family) {
  ControllerReply info;
  // A reply whose length count (byte 0) is below 15 names no door.
  if (!Query(link, area, {node, 0x24}, ReadsAsCounted(2), wxString(), info) || info[0] < 15) return node;
  // Family 21 names its door in byte 12 whatever its version.
  if (family == 21) return info[12];
  // Version 101 gives the node's number; from 102 on, the code in byte 15 picks byte 12 or byte
  // 13.
  if (info[11] < kDoorNamingFirmware) return node;
  return info[15] == 0x86 || info[15] == 0x20 ? info[12] : info[13];
}

}  // namespace

// Takes no lock: the caller must hold AreaNodeTableMutex, as NodeListEntries does.
wxString NodeListText(const AreaNodeTable& table, int area, int node) {
  return wxString::Format("%03d:%-32s(%s)", node, NodeName(table, area, node),
                          OnlineText(table.area[area].NodeStatus[node] == kNodeOnline));
}

std::vector<NodeListEntry> NodeListEntries(const AreaNodeTable& table, int area) {
  std::vector<NodeListEntry> entries;
  std::shared_lock<std::shared_mutex> read(AreaNodeTableMutex());
  // Node 0 is left out, which lets ReaderControl use 0 for no node.
  for (int node = 1; node <= 254; ++node) {
    if (table.area[area].PollNode[node]) entries.push_back({node, NodeListText(table, area, node)});
  }
  return entries;
}

ReaderList LoadReaderList(CJsonClient& link, AreaNodeTable& table, int area, int node,
                          const DoorNameSource& doorName) {
  ReaderList list;
  uint8_t family, status;
  {
    // Released before a question is sent: ReadersOfWiegandController takes the same mutex
    // exclusively and could not get it while this lock is held.
    std::shared_lock<std::shared_mutex> read(AreaNodeTableMutex());
    family = table.area[area].NetFamily[node];
    status = table.area[area].NodeStatus[node];
  }
  // An off-line node is not asked anything and gets a list without entries.
  if (status != kNodeOnline) return list;
  list.commandsEnabled = true;
  const auto n = static_cast<uint8_t>(node);
  switch (FamilyReaderListSource(family)) {
    case ReaderListSource::AskController:
      list.listEnabled = true;
      if (family == 22)
        ReadersOfWiegandController(link, table, area, n, doorName, list);
      else
        ReadersThroughController(link, area, n, doorName, list);
      break;
    case ReaderListSource::OneDoorAskNumber:
      list.listEnabled = true;
      list.entries.push_back(
          doorName(static_cast<uint8_t>(area), AskedDoorNumber(link, area, n, family)));
      break;
    case ReaderListSource::OneDoor:
      list.listEnabled = true;
      list.entries.push_back(doorName(static_cast<uint8_t>(area), n));
      break;
    // Commands stay enabled for such a node, though it has no entries to choose from.
    case ReaderListSource::None:
      break;
  }
  return list;
}

}  // namespace vigil
