#pragma once
// The reader control's state and operations without its window: the chosen area and
// node, the node and reader lists, single door commands (each manual opening and closing
// that the controller took logged as an operator event), opening or closing every door
// of every polled controller, the timed opening over a node range, and node names given
// in the dialog and sent back to the server at its close.
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "link/area_node_table.h"
#include "link/control/reader_commands.h"
#include "link/control/reader_list.h"

namespace vigil {

class CJsonClient;

// Writes one operator event (code 24 open, 25 close) with the node, the reader and the
// area; it tells the operator itself when the event could not be stored.
using OperatorEventWriter = std::function<void(uint8_t code, int node, int reader, int area)>;

constexpr int kNodeNameChars = kNameChars - 1;  // a typed node name keeps 35 characters

class ReaderControl {
 public:
  ReaderControl(CJsonClient& link, AreaNodeTable& table, DoorNameSource doorName,
                OperatorEventWriter writeEvent);

  // Fills the node list of `area`; the node becomes its first node (0 when there is
  // none). Gives the count.
  int FillNodeList(int area);
  // Reloads the reader list of `m_nNode` in `m_nArea` and selects its first entry.
  void LoadReaders();
  void SelectArea(int area);
  void SelectNode(int node);
  void SelectReader(int index) { m_selectedReader = index; }

  // The reader that the selected reader-list entry addresses on `node` of `area`.
  int SelectedReader(int area, int node) const;
  // 1 done (an opening or closing then writes its operator event); 0 cancelled by the
  // operator or not supported (after the message), and then no event is written.
  int ExecuteCommand(ReaderOperation op, int area, int node, int openMode);

  // The buttons: status read; arm, disarm, open (with `openMode`) and close, each
  // followed by a status read, for a polled, on-line node (an off-line one gets the
  // "Skip Instruction !" box). False when nothing was done.
  bool StatusRead();
  bool Command(ReaderOperation op, int openMode);

  // Opens (with `openMode`) or closes every reader of every polled node of every area;
  // `visiting` is told each node first, and `selecting` each reader-list entry as it is
  // selected to be opened or closed. True at the end of the run, the lists then showing
  // the area they showed before it, at its first node. False when the operator
  // cancelled: the area and node become those where the run stopped, with the readers
  // loaded there (no controller is asked again).
  bool RunAll(ReaderOperation op, int openMode, const std::function<void(int area, int node)>& visiting,
              const std::function<void(int entry)>& selecting = {});

  // Opens the doors of the polled nodes `first` to `last` of `m_nArea` between the two
  // times (minutes since midnight). False when the run ended early.
  bool TimedOpen(int first, int last, int fromMinutes, int toMinutes);

  // A name typed for `m_nNode`: when it differs from the node's name, the node takes it
  // (at most 35 characters) and the area's names are sent back at Close. True when
  // changed.
  bool RenameNode(const wxString& typed);
  // Sends the names of every area whose names changed (a failure in an error box); the
  // count of areas sent.
  int SendChangedNames();

  const std::vector<NodeListEntry>& Nodes() const { return m_nodes; }
  const ReaderList& Readers() const { return m_readers; }
  int m_nArea = 0;
  int m_nNode = 0;
  DoorSecurity m_state;

 private:
  bool NodePolled(int area, int node) const;
  bool NodeOnline(int area, int node) const;
  ReaderTarget TargetOf(int area, int node) const;
  bool RunNode(ReaderOperation op, int openMode, int area, int node, const std::function<void(int entry)>& selecting);

  CJsonClient& m_link;
  AreaNodeTable& m_table;
  DoorNameSource m_doorName;
  OperatorEventWriter m_writeEvent;
  std::vector<NodeListEntry> m_nodes;
  ReaderList m_readers;
  int m_selectedReader = 0;
  bool m_namesChanged[kAreaCount] = {};
};

}  // namespace vigil
