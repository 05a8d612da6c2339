/*
 * Renders the program's mark from one embedded SVG text, either as a scalable bundle or as a set
 * of icons in fixed sizes.
 */
#include "shell/frame/ui/app_icon.h"

namespace vigil {

namespace {

// A shield with a door and a key hole: the program's mark.
const char kIconSvg[] = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
  <path d="M32 3 L57 12 V30 C57 45 46 56 32 61 C18 56 7 45 7 30 V12 Z" fill="#1F4E96" stroke="#0C2A57" stroke-width="2"/>
  <rect x="21" y="18" width="22" height="32" rx="2" fill="#F4F7FC"/>
  <circle cx="32" cy="31" r="4.5" fill="#1F4E96"/>
  <path d="M30 34 H34 L35.5 43 H28.5 Z" fill="#1F4E96"/>
</svg>)svg";

}  // namespace

// The size given is only the default; other sizes are rendered from the same vector text.
wxBitmapBundle AppIconBundle() { return wxBitmapBundle::FromSVG(kIconSvg, wxSize(32, 32)); }

wxIconBundle AppIcons() {
  const wxBitmapBundle bundle = AppIconBundle();
  wxIconBundle icons;
  for (int size : {16, 32, 48, 64}) {
    wxIcon icon;
    // Each size is rendered on its own rather than scaled from another bitmap.
    icon.CopyFromBitmap(bundle.GetBitmap(wxSize(size, size)));
    icons.AddIcon(icon);
  }
  return icons;
}

}  // namespace vigil
