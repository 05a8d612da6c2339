#pragma once
// The scroll bars of the toolkit's scrolled windows stand beside their content, as on
// the platform the program was first made for, instead of fading in over it. An overlay
// bar fades in and out frame by frame over a list that has just scrolled (today's list
// under a burst of events, say), and every frame draws again each row in sight under
// it: a list of a dozen columns costs as much as drawing it whole, many times a second,
// also while busy work of another window lets the toolkit draw.

namespace vigil::widgets {

// For the scrolled windows made from now on; an operator's own choice in the
// environment ("GTK_OVERLAY_SCROLLING") is kept.
void UseClassicScrollBars();

}  // namespace vigil::widgets
