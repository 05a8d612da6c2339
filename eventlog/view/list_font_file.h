#pragma once
// The event lists' font as the file "UserFont.dat" in the data folder keeps it: one
// 92-byte font description, little-endian, no header.
#include <wx/string.h>

#include <cstdint>

namespace vigil {

struct ListFontRecord {
  int32_t lfHeight;       // 0: < 0 character height in pixels, > 0 cell height
  int32_t lfWidth;        // 4
  int32_t lfEscapement;   // 8
  int32_t lfOrientation;  // 12
  int32_t lfWeight;       // 16: 400 normal, 700 bold
  uint8_t lfItalic;       // 20
  uint8_t lfUnderline;    // 21
  uint8_t lfStrikeOut;    // 22
  uint8_t lfCharSet;      // 23
  uint8_t lfOutPrecision;   // 24
  uint8_t lfClipPrecision;  // 25
  uint8_t lfQuality;        // 26
  uint8_t lfPitchAndFamily; // 27
  char16_t lfFaceName[32];  // 28: UTF-16, zero-terminated
};
static_assert(sizeof(ListFontRecord) == 92, "the font description is 92 bytes on disk");

// Reads the file over `font`: a shorter file fills only the bytes it has. False when the
// file cannot be opened (the record is then unchanged).
bool ReadListFontFile(const wxString& path, ListFontRecord& font);
// Creates or truncates the file and writes the 92 bytes. False when it cannot, with
// errno telling why.
bool WriteListFontFile(const wxString& path, const ListFontRecord& font);

}  // namespace vigil
