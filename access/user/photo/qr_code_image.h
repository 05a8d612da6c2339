#pragma once
// A QR code as a picture: the symbol at error-correction level HIGH (versions 1 to 40,
// the mask chosen by the encoder, the level raised where the version allows it) with a
// white border of 2 modules, 8 x 8 pixels per module, so (n + 4) x 8 pixels square for
// a symbol of n modules (200 x 200 for version 1), and its JPEG file.
#include <wx/string.h>

#include <cstdint>
#include <vector>

namespace vigil {

constexpr int kQrPixelsPerModule = 8;
constexpr int kQrBorderModules = 2;

struct QrImage {
  int side = 0;                 // pixels per row and per column
  std::vector<uint8_t> pixels;  // side x side x 3 bytes, rows from the top: 255 white, 0 black
};

// Encodes `text` (each character's low 8 bits). False when it does not fit a symbol.
bool MakeQrImage(const wxString& text, QrImage& image);

// "<picture folder><prefix><address as %04d>.jpg"; the folder ends in its separator.
wxString QrImagePath(const wxString& pictureFolder, const wxString& prefix, int address);

// Writes the picture as a JPEG file; false with the reason in `errorText`.
bool WriteQrJpeg(const QrImage& image, const wxString& path, wxString& errorText);

}  // namespace vigil
