#pragma once
// One device-independent bitmap held as a packed block (information header, colour
// masks, colour table, pixel rows), read from a BMP file. Painting is done by the window
// side (dib_paint.h) from the RGB rows this class hands out.
#include "widgets/dib_format.h"
#include "widgets/dib_reader.h"
#include "widgets/geometry.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

namespace vigil::widgets {

class COXDIB {
 public:
  COXDIB() = default;

  bool IsEmpty() const { return m_hDIB.empty(); }
  void Empty();

  // Reads a BMP file (a regular file; pipes, devices and folders fail at once). Always
  // empties first; a failed read leaves the object empty.
  // `layout`, when given, receives the values the file stores; `acceptRunLength` reads
  // run-length encoded bitmaps too, kept encoded, and `keepStored` any compression,
  // kept as stored (ReadPackedDib).
  bool Read(const wxString& fileName, BmpFileLayout* layout = nullptr, bool acceptRunLength = false);
  // Reads a BMP file from a byte source, with the same rules.
  bool Read(ByteSource& source, BmpFileLayout* layout = nullptr, bool acceptRunLength = false,
            bool keepStored = false);
  // Reads a packed bitmap without a file header (ReadPackedInfoDib), with the same rules.
  bool ReadPacked(ByteSource& source, bool acceptRunLength = false);
  // The reason of the last failed Read (DibError::None after a success).
  DibError LastError() const { return m_lastError; }

  // Width and height in pixels; (0, 0) when empty. Bitmaps stored top-down report
  // their height as a positive number.
  Size GetSize() const;

  // The packed block: information header, colour masks, colour table and pixels.
  const std::vector<uint8_t>& Packed() const { return m_hDIB; }

  // The information header, the colour table and the pixel rows of the block.
  BitmapInfoHeader Header() const;
  std::vector<RgbQuad> ColourTable() const;
  const uint8_t* FindBits() const;

  // The pixels of `source` (clipped to the bitmap) as RGB triples, top row first
  // (run-length encoded pixels expanded).
  // Returns the size of the clipped rectangle; (0, 0) when nothing is left of it.
  Size ToRgb(const Rect& source, std::vector<uint8_t>& rgb) const;
  // The pixels of `source`, which lies inside the bitmap, stretched to `dest` pixels
  // (the nearest pixel each) as RGB triples, top row first. Only the rows and pixels
  // the result takes are read: a run-length encoded bitmap is decoded row by row, never
  // expanded whole. False (and `rgb` empty) when either is empty, `source` reaches
  // outside the bitmap or the pixels are not of a form that is drawn (IsDrawnForm).
  bool StretchToRgb(const Rect& source, Size dest, std::vector<uint8_t>& rgb) const;

  // Becomes an uncompressed bitmap of one byte per pixel with the size and the colour
  // table of `encoded`, every pixel index 0: the picture that run-length encoded frames
  // are drawn onto, one after the other (DrawRunLength). Empty when `encoded` is.
  void MakeCanvasFor(const COXDIB& encoded);
  // Draws the run-length encoded `frame` of this canvas's size over it: the pixels the
  // frame's stream draws take its indices, those it skips keep theirs. False, changing
  // nothing, when this is not such a canvas or the sizes differ.
  bool DrawRunLength(const COXDIB& frame);

 private:
  std::vector<uint8_t> m_hDIB;
  DibError m_lastError = DibError::None;
};

}  // namespace vigil::widgets
