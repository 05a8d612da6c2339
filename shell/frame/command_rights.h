#pragma once
// Which main-window commands the current operator may use: each command is guarded by a
// rights bit and a byte of the operation access table, by the bit alone, or by a rule
// of its own. Evaluated whenever menus and tool bars are updated. The commands of the
// document windows (printing, a report's previous and next, a plan's animation) are on
// the main window's bars too: their window enables them while it is active, and they
// reach the main window's rule only when no such window claimed them.
#include <cstdint>

namespace vigil {

class CLogin;

struct CommandRule {
  enum class Kind { kBitAndLevel, kBitOnly, kAlways, kNever, kDatabaseModeOnly, kLoggedOutOnly,
                    kDocumentWindow };
  int command;
  Kind kind;
  int bit;
  int accessByte;
};

// The rule of a command; nullptr for commands without one.
const CommandRule* FindCommandRule(int command);

// Whether `command` is enabled: commands without a rule are enabled; a document
// window's command only while a document window is active (`documentActive`).
bool IsCommandEnabled(int command, const CLogin& login, const uint8_t* accessLevels,
                      int dbMode, bool documentActive);

}  // namespace vigil
