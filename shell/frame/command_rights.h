#pragma once
// Which main-window commands the current operator may use: each command is guarded by a
// rights bit and a byte of the operation access table, by the bit alone, or by a rule
// of its own. Evaluated whenever menus and tool bars are updated. The commands of the
// document windows are on the main window's bars too. Printing is run by the plan and
// the event windows alike, so it is enabled while any document window is active. The
// others belong to one kind of window, whose view decides them while it is active (a
// report's recalculation, previous and next, the door report's set-up; a plan's
// animation; the edit menu's undo, cut, copy and paste, which no plan or list view
// offers): an update that reaches the main window's rule was claimed by no such view,
// so nothing would run the command and it is greyed.
#include <cstdint>

namespace vigil {

class CLogin;

struct CommandRightsRule {
  enum class Kind { kBitAndLevel, kBitOnly, kAlways, kNever, kDatabaseModeOnly, kLoggedOutOnly,
                    kDocumentWindow, kDecidedByItsView };
  int command;
  Kind kind;
  int bit;
  int accessByte;
};

// The rule of a command; nullptr for commands without one.
const CommandRightsRule* FindCommandRule(int command);

// Whether `command` is enabled: commands without a rule are enabled; printing only while
// a document window is active (`documentActive`); a command that its view decides never.
bool IsCommandEnabled(int command, const CLogin& login, const uint8_t* accessLevels,
                      int dbMode, bool documentActive);

}  // namespace vigil
