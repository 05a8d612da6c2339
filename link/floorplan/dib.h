#pragma once
// One symbol picture of a floor plan, read from a BMP file of the picture folder through
// the widgets' BMP reader. The plan pictures have one form only: a 40-byte information
// header, no compression, rows stored bottom-up, a positive width and height, and the
// pixel offset of the file header lying past the header and the colour table. Anything
// else is refused with "ReadSection error on <path>" and leaves the picture empty.
#include "widgets/geometry.h"
#include "widgets/oxdib.h"

#include <wx/string.h>

namespace vigil {

class CDib {
 public:
  CDib() = default;
  virtual ~CDib() = default;

  // Reads the picture file `path`; always empties first. False (after the message) when
  // the file does not open, is damaged or is not of the plan pictures' form.
  bool ReadSection(const wxString& path);
  // Width and height; (0, 0) when empty.
  widgets::Size GetSize() const { return m_dib.GetSize(); }
  bool IsEmpty() const { return m_dib.IsEmpty(); }
  void Clear() { m_dib.Empty(); }
  const widgets::COXDIB& Bitmap() const { return m_dib; }

 private:
  widgets::COXDIB m_dib;
};

// Whether a BMP file as stored has the form the plan pictures use (see above), given
// its stored layout and the header the reader made of it.
bool IsPlanPictureForm(const widgets::BmpFileLayout& layout, const widgets::BitmapInfoHeader& header);

}  // namespace vigil
