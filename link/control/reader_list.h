#pragma once
// The lists of the reader control: the polled nodes of an area, and the readers of one
// node as its controller reports them.
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace vigil {

class CJsonClient;
struct AreaNodeTable;

// The name of a door (area, door number).
using DoorNameSource = std::function<wxString(uint8_t area, uint8_t door)>;

struct NodeListEntry {
  int node = 0;
  wxString text;  // "%03d:%-32s(%s)": node, name, "On  Line" or "Off Line"
};

// One entry per polled node 1 to 254 of `area`, in node order.
std::vector<NodeListEntry> NodeListEntries(const AreaNodeTable& table, int area);
wxString NodeListText(const AreaNodeTable& table, int area, int node);

struct ReaderList {
  bool listEnabled = false;
  bool commandsEnabled = false;  // status read, arm, disarm, open, close
  std::vector<wxString> entries;
  uint16_t readerMask = 0;  // bit n-1: reader n reported present
};

// Asks the node's controller for its readers (each query repeated on Retry, given up on
// Cancel) and builds the list by the node's family. Entries rest only on replies that
// arrived: a cancelled query adds no reader, and a door whose number did not arrive has
// an empty name. Family 22 stores the reported controller code in the table.
ReaderList LoadReaderList(CJsonClient& link, AreaNodeTable& table, int area, int node,
                          const DoorNameSource& doorName);

}  // namespace vigil
