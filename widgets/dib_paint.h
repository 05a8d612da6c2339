#pragma once
// Painting a device-independent bitmap into a wx device context.
#include "widgets/oxdib.h"

#include <wx/dc.h>

namespace vigil::widgets {

// Paints the `source` part of `dib` into `dest`: pixel for pixel when both have the same
// size, otherwise stretched (nearest pixel). The parts of `source` outside the bitmap
// leave their share of `dest` untouched. Returns the number of rows painted; 0 for an
// empty bitmap or nothing left of `source`.
int PaintDIB(const COXDIB& dib, wxDC& dc, const wxRect& dest, const wxRect& source);

}  // namespace vigil::widgets
