#include "eventlog/ui/list_font.h"

#include "platform/profile.h"
#include "platform/utf16_field.h"

#include <cstdlib>

namespace vigil {

namespace {

ListFontRecord g_listFont{};
bool g_bListFontLoaded = false;

}  // namespace

wxFont FontFromRecord(const ListFontRecord& r) {
  wxFontInfo info(r.lfHeight == 0 ? wxSize(0, 12) : wxSize(0, std::abs(r.lfHeight)));
  const wxString face = LoadU16Field(r.lfFaceName);
  if (!face.empty()) info.FaceName(face);
  info.Italic(r.lfItalic != 0).Underlined(r.lfUnderline != 0).Strikethrough(r.lfStrikeOut != 0);
  wxFont font(info);
  if (r.lfWeight >= 1 && r.lfWeight <= 1000) font.SetNumericWeight(r.lfWeight);
  return font;
}

ListFontRecord RecordFromFont(const wxFont& font) {
  ListFontRecord r{};
  int pixels = font.GetPixelSize().GetHeight();
  if (pixels <= 0) pixels = font.GetPointSize() * 96 / 72;
  r.lfHeight = -pixels;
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
