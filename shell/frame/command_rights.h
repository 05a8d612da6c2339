#pragma once
// Which main-window commands the current operator may use: each command is guarded by a
// rights bit and a byte of the operation access table, by the bit alone, or by a rule
// of its own. Evaluated whenever menus and tool bars are updated.
#include <cstdint>

namespace vigil {

class CLogin;

struct CommandRule {
  enum class Kind { kBitAndLevel, kBitOnly, kAlways, kNever, kDatabaseModeOnly, kLoggedOutOnly };
  int command;
  Kind kind;
  int bit;
  int accessByte;
};

// The rule of a command; nullptr for commands without one.
const CommandRule* FindCommandRule(int command);

// Whether `command` is enabled: commands without a rule are enabled.
bool IsCommandEnabled(int command, const CLogin& login, const uint8_t* accessLevels,
                      int dbMode);

}  // namespace vigil
