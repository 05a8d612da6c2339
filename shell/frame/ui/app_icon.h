#pragma once
// The program's icon (main window, tray, notices), drawn from vector art.
#include <wx/bmpbndl.h>
#include <wx/iconbndl.h>

namespace vigil {

wxBitmapBundle AppIconBundle();
wxIconBundle AppIcons();

}  // namespace vigil
