/*
 * Carries out door commands for the chosen area and node and keeps the lists that go with them. A
 * choice of area or node reloads the readers, and the selected entry then decides, through
 * TargetOf, which reader ExecuteCommand addresses. Single commands, RunAll and TimedOpen all end
 * in SendUntilAccepted, where the operator can give up. The area table is shared under
 * AreaNodeTableMutex; locks taken here cover a few reads or writes and are released before a
 * controller is asked or a box is shown.
 */
#include "link/control/reader_control.h"

#include <mutex>
#include <shared_mutex>

#include "link/control/controller_reply.h"
#include "link/family_codes.h"
#include "link/json_client.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/text_cut.h"

namespace vigil {

namespace {

constexpr uint8_t kEventOpen = 24;
constexpr uint8_t kEventClose = 25;
constexpr char kNamesUser[] = "tarvo";

bool OpensEachReader(uint8_t family, uint8_t ctlCode) {
  return FamilyReaderCommandTarget(family) == ReaderCommandTarget::ThroughController ||
         (family == 22 && ctlCode == kCtlCodeWiegandSubNodes);
}

bool OpensTheNode(uint8_t family) {
  switch (FamilyReaderCommandTarget(family)) {
    case ReaderCommandTarget::NodeItself:
    case ReaderCommandTarget::NodeOwnCommandSet:
    case ReaderCommandTarget::NodeOwnStatusBits:
    case ReaderCommandTarget::WiegandPorts:
      return true;
    default:
      return false;
  }
}

}  // namespace

ReaderControl::ReaderControl(CJsonClient& link, AreaNodeTable& table, DoorNameSource doorName,
                             OperatorEventWriter writeEvent)
    : m_link(link),
      m_table(table),
      m_doorName(std::move(doorName)),
      m_writeEvent(std::move(writeEvent)) {}

// Sets m_nNode but leaves m_nArea alone, which lets RunAll walk other areas and still return to
// the one shown. Node 0 means no choice, and the buttons do nothing for it.
int ReaderControl::FillNodeList(int area) {
  m_nodes = NodeListEntries(m_table, area);
  m_nNode = m_nodes.empty() ? 0 : m_nodes.front().node;
  return static_cast<int>(m_nodes.size());
}

void ReaderControl::LoadReaders() {
  m_readers =
      m_nNode ? LoadReaderList(m_link, m_table, m_nArea, m_nNode, m_doorName) : ReaderList{};
  m_selectedReader = 0;
}

void ReaderControl::SelectArea(int area) {
  // The area starts as 0, so choosing 0 at the start loads nothing; the first lists must be filled
  // by calling FillNodeList and LoadReaders.
  if (area == m_nArea) return;
  m_nArea = area;
  // m_nArea is set before this because LoadReaders works on it, and the node list comes before the
  // readers because it picks m_nNode.
  FillNodeList(area);
  LoadReaders();
}

void ReaderControl::SelectNode(int node) {
  m_nNode = node;
  LoadReaders();
}

bool ReaderControl::NodePolled(int area, int node) const {
  std::shared_lock<std::shared_mutex> read(AreaNodeTableMutex());
  return m_table.area[area].PollNode[node] != 0;
}

bool ReaderControl::NodeOnline(int area, int node) const {
  std::shared_lock<std::shared_mutex> read(AreaNodeTableMutex());
  return m_table.area[area].NodeStatus[node] == kNodeOnline;
}

int ReaderControl::SelectedReader(int area, int node) const {
  std::shared_lock<std::shared_mutex> read(AreaNodeTableMutex());
  const uint8_t family = m_table.area[area].NetFamily[node];
  // Without a valid entry the index goes as -1 with an empty text: a family addressed by reader
  // then gives 0, which is no reader, and the others still give the node.
  const bool listed =
      m_selectedReader >= 0 && m_selectedReader < static_cast<int>(m_readers.entries.size());
  return ReaderNumber(
      family, static_cast<uint8_t>(node), listed ? m_selectedReader : -1,
      listed ? m_readers.entries[static_cast<size_t>(m_selectedReader)] : wxString());
}

ReaderTarget ReaderControl::TargetOf(int area, int node) const {
  ReaderTarget target;
  target.node = static_cast<uint8_t>(node);
  target.reader = SelectedReader(area, node);
  // The mask comes from the last list loaded, so m_readers must belong to `node`. A mask of 0x0900
  // (readers 9 and 12) has no low readers.
  target.lowReadersPresent = (m_readers.readerMask & 0xFF) != 0;
  // Taken after SelectedReader has released its own lock: a thread must not lock a
  // std::shared_mutex that it already holds.
  std::shared_lock<std::shared_mutex> read(AreaNodeTableMutex());
  target.family = m_table.area[area].NetFamily[node];
  target.ctlCode = m_table.area[area].CtlCode[node];
  return target;
}

int ReaderControl::ExecuteCommand(ReaderOperation op, int area, int node, int openMode) {
  const ReaderTarget target = TargetOf(area, node);
  const ReaderCommand command = BuildReaderCommand(target, op, openMode);
  if (!command.supported) {
    MessageBox("The selected Controller didn't support specified function !", wxString(),
               MB_OK | MB_ICONERROR);
    return 0;
  }
  ControllerReply reply;
  if (!SendUntilAccepted(m_link, static_cast<uint8_t>(area), command.body, command.accepted,
                         command.retrySuffix, reply)) {
    return 0;
  }
  // m_state keeps its last values when the selection reports no status.
  if (op == ReaderOperation::Status) DecodeReaderStatus(target, reply, m_state);
  // Only a door command that the controller took is an operator event: one that was not
  // supported, refused or cancelled opened or closed nothing.
  if (op == ReaderOperation::Open || op == ReaderOperation::Close)
    m_writeEvent(op == ReaderOperation::Open ? kEventOpen : kEventClose, node, target.reader, area);
  return 1;
}

bool ReaderControl::StatusRead() {
  return m_nNode && ExecuteCommand(ReaderOperation::Status, m_nArea, m_nNode, kOpenMomentary);
}

bool ReaderControl::Command(ReaderOperation op, int openMode) {
  if (!m_nNode || !NodePolled(m_nArea, m_nNode)) return false;
  if (!NodeOnline(m_nArea, m_nNode)) {
    const bool door = op == ReaderOperation::Open || op == ReaderOperation::Close;
    const wxString text =
        door ? wxString::Format("Controller : %02d:%03d Off Line !", m_nArea, m_nNode)
             : wxString::Format("Controller : %03d Off Line !", m_nNode);
    MessageBox(text, "Skip Instruction !", MB_OK);
    return false;
  }
  if (!ExecuteCommand(op, m_nArea, m_nNode, openMode)) return false;
  // The result is dropped: the command itself was done, and a cancelled status read just leaves
  // m_state as it was.
  ExecuteCommand(ReaderOperation::Status, m_nArea, m_nNode, kOpenMomentary);
  return true;
}

bool ReaderControl::RunNode(ReaderOperation op, int openMode, int area, int node,
                            const std::function<void(int entry)>& selecting) {
  uint8_t family, ctlCode;
  {
    // Released before the commands, since ExecuteCommand locks the same mutex again through
    // TargetOf.
    std::shared_lock<std::shared_mutex> read(AreaNodeTableMutex());
    family = m_table.area[area].NetFamily[node];
    ctlCode = m_table.area[area].CtlCode[node];
  }
  if (OpensEachReader(family, ctlCode)) {
    for (size_t i = 0; i < m_readers.entries.size(); ++i) {
      // ExecuteCommand derives the reader from the selection, so the selection must move before
      // the call. Entries 0 and 1 are the Wiegand ports, so a run opens or closes those too.
      m_selectedReader = static_cast<int>(i);
      if (selecting) selecting(m_selectedReader);
      if (!ExecuteCommand(op, area, node, openMode)) return false;
    }
  } else if (OpensTheNode(family)) {
    ExecuteCommand(op, area, node, openMode);
  }
  return true;
}

bool ReaderControl::RunAll(ReaderOperation op, int openMode, const std::function<void(int area, int node)>& visiting,
                           const std::function<void(int entry)>& selecting) {
  for (int area = 0; area < kAreaCount; ++area) {
    FillNodeList(area);
    // A copy, so the loop stays valid if a callback refills m_nodes.
    const std::vector<NodeListEntry> nodes = m_nodes;
    for (const NodeListEntry& entry : nodes) {
      // The fresh list has its first entry selected, as every load of the list.
      m_readers = LoadReaderList(m_link, m_table, area, entry.node, m_doorName);
      m_selectedReader = 0;
      // Told after the load, so the callback finds this node's list in Readers(), while m_nArea
      // still names the area shown before the run.
      if (visiting) visiting(area, entry.node);
      if (!RunNode(op, openMode, area, entry.node, selecting)) {
        // The run ends where the operator cancelled: the lists show that area and node
        // with the readers loaded there, and no controller is asked again.
        m_nArea = area;
        m_nNode = entry.node;
        m_selectedReader = 0;
        return false;
      }
    }
  }
  // The lists show the area they showed before the run, at its first node.
  FillNodeList(m_nArea);
  LoadReaders();
  return true;
}

bool ReaderControl::TimedOpen(int first, int last, int fromMinutes, int toMinutes) {
  // Times go high byte first: 17:30 is 1050 minutes, sent as 0x04, 0x1A.
  const auto hi = [](int v) { return static_cast<uint8_t>(v >> 8); };
  const auto lo = [](int v) { return static_cast<uint8_t>(v & 0xFF); };
  // A range that starts below 1 ends at once with nothing sent; one that runs past 254 stops after
  // 254.
  for (int node = first; node <= last && node >= 1 && node <= 254; ++node) {
    if (!NodePolled(m_nArea, node)) continue;
    uint8_t family;
    {
      std::shared_lock<std::shared_mutex> read(AreaNodeTableMutex());
      family = m_table.area[m_nArea].NetFamily[node];
    }
    const auto n = static_cast<uint8_t>(node);
    std::vector<uint8_t> body;
    switch (FamilyTimedOpenMode(family)) {
      case TimedOpenMode::Command5C:
        body = {n, 0x5C, 0x00, hi(fromMinutes), lo(fromMinutes), hi(toMinutes), lo(toMinutes)};
        break;
      case TimedOpenMode::Command20:
        body = {n,
                0x20,
                0x00,
                0x26,
                0x0A,
                hi(fromMinutes),
                lo(fromMinutes),
                hi(toMinutes),
                lo(toMinutes),
                0x00,
                0x00,
                0x00,
                0x00,
                0xFE,
                0x00};
        break;
      case TimedOpenMode::Refused:
        // One refused controller ends the run: nodes before it have already taken the times, and
        // those after it are not asked.
        MessageBox("No Support For this Controller !\n( Only for V3 Serial )", wxString(), MB_OK);
        return false;
      case TimedOpenMode::StopSilently:
        return false;
    }
    ControllerReply reply;
    if (!SendUntilAccepted(m_link, static_cast<uint8_t>(m_nArea), body, StatusIsOneOf(1, 4, ReadsStatusOnly()),
                           wxString(), reply)) {
      return false;
    }
  }
  return true;
}

bool ReaderControl::RenameNode(const wxString& typed) {
  if (!m_nNode) return false;
  const std::u16string units = ToU16(typed);
  // Cut before the comparison, so a long text whose kept part equals the current name counts as no
  // change.
  const std::u16string name(CutToUtf16Units(units, kNodeNameChars));
  {
    std::unique_lock<std::shared_mutex> write(AreaNodeTableMutex());
    char16_t* field = m_table.area[m_nArea].NetIdName[m_nNode];
    // The count is bounded because a name that fills the whole field has no closing zero.
    size_t length = 0;
    while (length < static_cast<size_t>(kNameChars) && field[length]) ++length;
    if (std::u16string_view(field, length) == name) return false;
    // Clears the rest of a longer old name: "Gate" copied over "Warehouse" would otherwise read
    // "Gatehouse".
    std::fill(field, field + kNameChars, u'\0');
    std::copy(name.begin(), name.end(), field);
  }
  m_namesChanged[m_nArea] = true;
  for (NodeListEntry& entry : m_nodes) {
    if (entry.node == m_nNode) entry.text = FromU16(name);
  }
  return true;
}

int ReaderControl::SendChangedNames() {
  int sent = 0;
  for (int area = 0; area < kAreaCount; ++area) {
    if (!m_namesChanged[area]) continue;
    // A failure is told: the names live only in this table, and the next reload of the
    // network replaces them.
    if (m_link.SendNodeNames(kNamesUser, area, area, 1, 254) != 1) {
      MessageBox(wxString::Format(
                     "The controller names of area %02d could not be sent to the server.", area),
                 wxString(), MB_OK | MB_ICONERROR);
      continue;
    }
    // Cleared after a successful send alone, so an area that failed is tried again by the next
    // call.
    m_namesChanged[area] = false;
    ++sent;
  }
  return sent;
}

}  // namespace vigil
