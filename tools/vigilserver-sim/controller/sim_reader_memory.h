#pragma once
// Card readers that keep their own user list: readers behind a controller, reached
// through its forwarding commands (0x23 on most families, 0x30 on family 22), and
// readers that are a node of their own. A reader answers its status query (0x24, its
// model code where the client reads it), reads and writes its card memory (0x12, 0x20:
// the site table at 0x0020 and the 5-byte user entries from 0x0080 of the older
// models) and writes and reads single users (0x83, 0x87) in the long layout of model
// codes 192 to 198 and 208 or the short layout of the others.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace vigil::sim {

class ReaderMemory {
 public:
  static constexpr size_t kMemorySize = 0x10000;

  explicit ReaderMemory(uint8_t model = 0) : m_model(model) {}

  // Runs reader command `code` with `params`; returns the reply data (reply byte 3 on)
  // and sets `status` (2 for a command of a form the reader does not take).
  std::vector<uint8_t> Run(uint8_t code, const std::vector<uint8_t>& params, int& status);

  bool LongLayout() const;

 private:
  uint8_t m_model;
  std::vector<uint8_t> m_memory = std::vector<uint8_t>(kMemorySize, 0);
  std::map<uint32_t, std::vector<uint8_t>> m_users;  // 0x83 records after the index
};

// The readers behind one controller (by reader address) and, for a reader node, the
// node's own reader.
struct ReaderBank {
  // The node's configuration names readers ("reader_model" or "reader_node"); without
  // them forwarded commands go to the controller's other models (lift sub-nodes).
  bool present = false;
  uint8_t model = 0;         // the model code the readers report
  bool node = false;         // the node itself is a reader: 0x83 and 0x87 go to `own`
  std::map<int, ReaderMemory> behind;
  ReaderMemory own;          // model: the node's controller code, as its 0x24 reports
};

// Runs `body` (node, code, parameters) when it is a reader-memory command: a forwarded
// reader command (0x23 n reader command..., or on family 22 0x30 port 0 s 0 n reader
// command...) or, on a reader node, 0x83 and 0x87 to the node. False leaves everything
// untouched, as it does for a bank that is not present.
bool RunReaderMemoryCommand(ReaderBank& bank, uint8_t family, const std::vector<uint8_t>& body,
                            std::vector<uint8_t>& data, int& status);

}  // namespace vigil::sim
