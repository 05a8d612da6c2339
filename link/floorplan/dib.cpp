#include "link/floorplan/dib.h"

#include "platform/message_box.h"
#include "widgets/dib_format.h"

namespace vigil {

bool IsPlanPictureForm(const widgets::BmpFileLayout& layout, const widgets::BitmapInfoHeader& header) {
  if (layout.headerSize != widgets::kInfoHeaderSize) return false;
  if (header.biCompression != widgets::BI_RGB) return false;
  if (header.biWidth <= 0 || layout.height <= 0) return false;
  // The file header and the information header take 54 bytes; the colour table must
  // end at or before the pixels.
  const uint64_t tableEnd = 14 + uint64_t{widgets::kInfoHeaderSize} + uint64_t{widgets::PaletteSize(header)};
  return layout.offBits >= 54 && tableEnd <= layout.offBits;
}

bool CDib::ReadSection(const wxString& path) {
  widgets::BmpFileLayout layout;
  if (m_dib.Read(path, &layout) && IsPlanPictureForm(layout, m_dib.Header())) return true;
  m_dib.Empty();
  AfxMessageBox(wxString::Format("ReadSection error on %s", path), MB_OK | MB_ICONERROR);
  return false;
}

}  // namespace vigil
