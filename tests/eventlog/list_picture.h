#pragma once
// Reading the event list off a picture of the main window.
#include <string>

namespace vigil::test {

// Rows with the grey background of odd rows in a PNG picture of the main window: the
// most runs of RGB(210, 210, 210) at least 8 pixels tall down one of three vertical
// lines; -1 when the picture cannot be read.
int GreyRows(const std::string& png);

}  // namespace vigil::test
