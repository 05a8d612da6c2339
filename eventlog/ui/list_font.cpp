#include "eventlog/ui/list_font.h"

#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "widgets/character_height.h"

#include <cmath>

namespace vigil {

namespace {

ListFontRecord g_listFont{};
bool g_bListFontLoaded = false;

// The record's heights are pixels of a screen of 96 pixels per inch, as the files of
// earlier installations count them. A height below 0 is the character height, the
// font's own size; above 0 the cell height, the height of a line; 0 leaves the size to
// the default.
wxFontInfo SizeOf(int32_t height) {
  if (height < 0) return widgets::CharacterHeightFont(-double(height));
  return wxFontInfo(wxSize(0, height == 0 ? 12 : height));
}

}  // namespace

wxFont FontFromRecord(const ListFontRecord& r) {
  wxFontInfo info = SizeOf(r.lfHeight);
  const wxString face = LoadU16Field(r.lfFaceName);
  if (!face.empty()) info.FaceName(face);
  info.Italic(r.lfItalic != 0).Underlined(r.lfUnderline != 0).Strikethrough(r.lfStrikeOut != 0);
  wxFont font(info);
  if (r.lfWeight >= 1 && r.lfWeight <= 1000) font.SetNumericWeight(r.lfWeight);
  return font;
}

ListFontRecord RecordFromFont(const wxFont& font) {
  ListFontRecord r{};
  // The character height: the font's size in points, in the record's pixels.
  r.lfHeight = -int32_t(std::lround(widgets::CharacterHeightPixels(font)));
  r.lfWeight = font.GetNumericWeight();
  r.lfItalic = font.GetStyle() == wxFONTSTYLE_NORMAL ? 0 : 1;
  r.lfUnderline = font.GetUnderlined() ? 1 : 0;
  r.lfStrikeOut = font.GetStrikethrough() ? 1 : 0;
  StoreU16Field(r.lfFaceName, font.GetFaceName());
  return r;
}

bool ListFontLoaded() { return g_bListFontLoaded; }
const ListFontRecord& SharedListFont() { return g_listFont; }

void SetSharedListFont(const ListFontRecord& record) {
  g_listFont = record;
  g_bListFontLoaded = true;
}

wxString ListFontPath() { return AppProfile().GetProfileString("Files", "Path") + "UserFont.dat"; }

}  // namespace vigil
