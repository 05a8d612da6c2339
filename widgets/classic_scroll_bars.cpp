/*
 * Turns GTK's overlay scroll bars off through the process environment.
 */
#include "widgets/classic_scroll_bars.h"

#include <cstdlib>

namespace vigil::widgets {

void UseClassicScrollBars() { ::setenv("GTK_OVERLAY_SCROLLING", "0", 0); }

}  // namespace vigil::widgets
