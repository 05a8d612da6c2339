#pragma once
// The desktop's clipboard (the CLIPBOARD selection) as 8-bit text, for code that must
// not depend on a GUI: the desktop toolkit (GTK 3) is loaded by name on first use, so a
// process that never touches the clipboard never loads it, and a process without a
// display gets an answer instead of a failure to start.
//
// In a process whose GTK already has a display open (a GUI program), the work runs on
// that program's main loop. Otherwise the clipboard opens its own display connection and
// runs its own GTK loop on a thread of its own, which keeps serving what was written to
// the clipboard for as long as the process lives; the module is then pinned in memory.
// Text written is also offered to the desktop's clipboard manager, where one runs, so
// that it stays on the clipboard after the process ends.
#include <string>

namespace vigil {

enum class ClipboardResult {
  Ok,
  Unavailable,  // no display, no desktop toolkit, or the clipboard did not answer in time
  Empty,        // the clipboard holds no text, or empty text
};

// Replaces the clipboard's contents with `text` (bytes as given; the clipboard offers
// them as UTF-8 text) and asks the clipboard manager to keep them. Ok or Unavailable.
ClipboardResult WriteClipboardText(const std::string& text);

// The clipboard's text, as the bytes its owner offers (UTF-8 text preferred, other text
// forms converted to UTF-8).
ClipboardResult ReadClipboardText(std::string& text);

}  // namespace vigil
