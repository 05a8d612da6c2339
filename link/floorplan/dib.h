#pragma once
// One device-independent bitmap, held as the widgets' packed block: read from a BMP
// file, written back, and stored in an archive.
//
// The symbol pictures of floor plans (ReadSection) have one form only: a 40-byte
// information header, no compression, rows stored bottom-up, a positive width and
// height, and the pixel offset of the file header lying past the header and the colour
// table. Anything else is refused with "ReadSection error on <path>".
// Whole bitmaps (ReadFromFile) are read whatever their compression: run-length encoded
// ones (8 bits with BI_RLE8, 4 bits with BI_RLE4) are kept encoded and drawn, those of
// any other compression kept as stored, written back as they were but never drawn; the
// other checks hold, and a refusal says "Read error". Every refusal leaves the bitmap
// empty.
#include "link/floorplan/dib_archive.h"
#include "widgets/geometry.h"
#include "widgets/oxdib.h"

#include <wx/ffile.h>
#include <wx/string.h>

namespace vigil {

class CDib {
 public:
  CDib() = default;
  virtual ~CDib() = default;

  // Reads the picture file `path`; always empties first. False (after the message) when
  // the file does not open, is damaged or is not of the plan pictures' form.
  bool ReadSection(const wxString& path);
  // Reads one bitmap from `file` at its current position, which then stands right after
  // the bitmap's pixels. False after "Read error".
  bool ReadFromFile(wxFFile& file);
  // Writes the bitmap at the current position of `file`: the file header, the
  // information header with its colour masks and colour table, the pixels. False after
  // "Write error on <path>", also when nothing is held.
  bool WriteToFile(wxFFile& file);
  // Loads or stores the bitmap at the archive's position.
  bool Serialize(DibArchive& archive);

  // Width and height; (0, 0) when empty.
  widgets::Size GetSize() const { return m_dib.GetSize(); }
  bool IsEmpty() const { return m_dib.IsEmpty(); }
  void Clear() { m_dib.Empty(); }
  const widgets::COXDIB& Bitmap() const { return m_dib; }

 private:
  widgets::COXDIB m_dib;
};

// The file header and the headers as a BMP file stores them: whether they have the form
// of a whole bitmap (see above) or, with `planPicture`, the stricter one of the plan
// pictures.
bool IsStoredBitmapForm(const widgets::BmpFileLayout& layout, const widgets::BitmapInfoHeader& header,
                        bool planPicture);

}  // namespace vigil
