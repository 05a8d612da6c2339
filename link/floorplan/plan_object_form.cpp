/*
 * Turns a plan object into the editor's values and back, and supplies the names for the editor's
 * lists. FormFromObject formats the fields as text; ApplyForm parses and checks them all before
 * its first store, so a refused form leaves the object untouched. CheckTypedValues runs the same
 * checks against a scratch object. Kinds, sub-kinds, symbols, letters and sizes are stored as
 * positions in the lists, so reordering a list changes what existing objects mean.
 */
#include "link/floorplan/plan_object_form.h"

#include "datastore/files/stdio_file_ex.h"
#include "platform/text_cut.h"
#include "platform/text_width.h"
#include "platform/typed_number.h"

namespace vigil {

namespace {

constexpr size_t kMaxSymbols = 100;
constexpr size_t kMaxSymbolChars = 47;
constexpr size_t kMaxTextChars = 40;

std::optional<long> Integer(const wxString& text, long low, long high) {
  const auto value = ReadTypedInteger(text, low, high);
  if (!value) return std::nullopt;
  return long(*value);
}

wxString RangeMessage(const wxString& what, long low, long high) {
  return wxString::Format("%s: please enter an integer between %ld and %ld.", what, low, high);
}

}  // namespace

const std::vector<wxString>& PlanKindNames() {
  // ObjectListLine indexes this list with the stored kind, and ApplyForm takes its length as the
  // limit for kinds, so it must keep step with the cases of PlanSubKindNames.
  static const std::vector<wxString> names = {"Digital IO", "Analog IO", "Reader", "Interphone",
                                              "Mailbox",    "Elevator",  "Floor Plan", "Dialog"};
  return names;
}

std::vector<wxString> PlanSubKindNames(int kind) {
  switch (kind) {
    case kPlanDigitalIo: return {"DIO State", "Magnet (A-Type)"};
    case kPlanAnalogIo: return {"AIO State"};
    case kPlanReader: return {"Door Status", "Arm/Alarm", "Card Present"};
    case kPlanInterphone: {
      std::vector<wxString> names = {"ALARM", "ARM/DISARM", "PANIC", "EMERGENCY", "FIRE", "TEMP ALARM"};
      // The six fixed names take sub-kinds 0 to 5, so ZONE1 ALARM is 6, ZONE8 ALARM 13, EXT_ZONE1
      // 14 and EXT_ZONE8 21.
      for (int i = 1; i <= 8; ++i) names.push_back(wxString::Format("ZONE%d ALARM", i));
      for (int i = 1; i <= 8; ++i) names.push_back(wxString::Format("EXT_ZONE%d", i));
      return names;
    }
    case kPlanMailbox: return {"Door Status", "Alarm"};
    case kPlanElevator: return {"Enable"};
    case kPlanFloorPlan: return {"POPUP PIC"};
    case kPlanDialog:
      return {"User Profile", "Door Name", "Door Group", "Time Zone", "Holiday", "Download", "Parameters"};
    default: return {};
  }
}

const std::vector<wxString>& PlanSymbolLetters() {
  static const std::vector<wxString> letters = [] {
    std::vector<wxString> v;
    for (char c = 'A'; c <= 'X'; ++c) v.push_back(wxString(c));
    return v;
  }();
  return letters;
}

const std::vector<wxString>& PlanSymbolSizes() {
  static const std::vector<wxString> sizes = {"XS", "S", "M", "L", "XL"};
  return sizes;
}

std::vector<wxString> ReadSymbolList(const wxString& pictureFolder) {
  CStdioFileEx file;
  // The folder is joined as it stands, so it must end in a path separator.
  if (!file.Open(pictureFolder + "VigilSymbols.txt", CStdioFileEx::modeRead | CStdioFileEx::typeText)) {
    return {"Alarm", "Arming", "Barrier", "Button", "DI",    "Deny",   "DO",     "Door",
            "Duress", "Elevator", "Emengency", "Fan", "Fire", "Lamp", "Mailbox", "Motor",
            "Symbol", "Panic", "Pass", "Reader", "Switch", "Window", "Zone"};
  }
  // The built-in names stand in only for a file that does not open. One that opens without a
  // usable line gives an empty list, and ApplyForm then refuses every symbol.
  std::vector<wxString> names;
  wxString line;
  while (names.size() < kMaxSymbols && file.ReadString(line)) {
    // A skipped short line takes no index and does not count towards the 100 names; the symbols
    // after it move up by one.
    if (line.length() >= 2) names.push_back(CutToUtf16Units(line, kMaxSymbolChars));
  }
  return names;
}

wxString SymbolBaseName(const wxString& symbol, const wxString& letter, const wxString& size) {
  // Symbol "Door", letter "A" and size "M" give "Door\Door_A_M": the symbol is both the folder and
  // the start of the file name.
  return wxString::Format("%s\\%s_%s_%s", symbol, symbol, letter, size);
}

PlanObjectForm FormFromObject(CPopIORec& o) {
  // ApplyForm accepts nodes from 1 to 254, so a node of 0 would be refused when the unchanged form
  // is stored.
  if (o.m_nNode == 0) o.m_nNode = 1;
  PlanObjectForm f;
  f.area = o.m_nArea;
  f.node = wxString::Format("%3d", int{o.m_nNode});
  f.point = wxString::Format("%7u", o.m_nPoint);
  f.kind = o.m_nKind;
  f.subKind = o.m_nSubKind;
  f.symbol = o.m_nSymbol;
  f.letter = o.m_nLetter;
  f.size = o.m_nSize;
  f.symbolX = wxString::Format("%d", o.m_pos[0]);
  f.symbolY = wxString::Format("%d", o.m_pos[1]);
  f.labelX = wxString::Format("%d", o.m_pos[2]);
  f.labelY = wxString::Format("%d", o.m_pos[3]);
  f.label = o.m_strLabel;
  f.note = o.m_strNote;
  f.scale = wxString::Format("%8.6f", double(o.m_fScale));
  f.offset = wxString::Format("%8.6f", double(o.m_fOffset));
  f.vertical = (o.m_wFlags & 1) != 0;
  f.red = wxString::Format("%d", o.m_color[0]);
  f.green = wxString::Format("%d", o.m_color[1]);
  f.blue = wxString::Format("%d", o.m_color[2]);
  return f;
}

std::optional<wxString> ApplyForm(const PlanObjectForm& f, const std::vector<wxString>& symbols, CPopIORec& o) {
  // The order of the checks decides which message appears when several values are wrong. Values
  // that share a range, such as the two X positions, also share a message.
  const auto node = Integer(f.node, 1, 254);
  if (!node) return RangeMessage("Node", 1, 254);
  const auto point = Integer(f.point, 0, 999999999);
  if (!point) return RangeMessage("IO Num", 0, 999999999);
  const auto sx = Integer(f.symbolX, 0, 3840), lx = Integer(f.labelX, 0, 3840);
  if (!sx || !lx) return RangeMessage("X", 0, 3840);
  const auto sy = Integer(f.symbolY, 0, 2160), ly = Integer(f.labelY, 0, 2160);
  if (!sy || !ly) return RangeMessage("Y", 0, 2160);
  const auto red = Integer(f.red, 0, 255), green = Integer(f.green, 0, 255), blue = Integer(f.blue, 0, 255);
  if (!red || !green || !blue) return RangeMessage("RGB", 0, 255);
  const auto scale = ReadTypedFloat(f.scale, true), offset = ReadTypedFloat(f.offset, true);
  if (!scale || !offset) return wxString("Val=A*(X)+B: please enter a number for A and B.");
  // Length counts UTF-16 units, so a character outside the basic plane takes two of the 40.
  if (Utf16Length(f.label) > kMaxTextChars || Utf16Length(f.note) > kMaxTextChars)
    return wxString::Format("Please enter no more than %zu characters.", kMaxTextChars);
  // The last check before the first store. It bounds the indexes used on the lists below; the
  // sub-kind is left out because it falls back to 0 instead of being refused.
  if (f.area < 0 || f.area > 15 || f.kind < 0 || f.kind >= int(PlanKindNames().size()) || f.symbol < 0 ||
      size_t(f.symbol) >= symbols.size() || f.letter < 0 || size_t(f.letter) >= PlanSymbolLetters().size() ||
      f.size < 0 || size_t(f.size) >= PlanSymbolSizes().size())
    return wxString("Please choose an area, a kind and a symbol from their lists.");

  o.m_nArea = f.area;
  o.m_nNode = static_cast<uint8_t>(*node);
  o.m_nPoint = static_cast<uint32_t>(*point);
  o.m_nKind = static_cast<uint8_t>(f.kind);
  const size_t subKinds = PlanSubKindNames(f.kind).size();
  // A sub-kind may be left over from another kind: 12 chosen for an interphone does not exist
  // among a reader's three names and becomes 0.
  o.m_nSubKind = f.subKind >= 0 && size_t(f.subKind) < subKinds ? static_cast<uint8_t>(f.subKind) : 0;
  o.m_strLabel = f.label;
  o.m_strNote = f.note;
  o.m_nSymbol = static_cast<uint16_t>(f.symbol);
  o.m_nLetter = static_cast<uint16_t>(f.letter);
  o.m_nSize = static_cast<uint16_t>(f.size);
  // The name is rebuilt from the three choices, so `symbols` must be the same list the form's
  // symbol index was chosen from.
  o.m_strName = SymbolBaseName(symbols[size_t(f.symbol)], PlanSymbolLetters()[size_t(f.letter)],
                               PlanSymbolSizes()[size_t(f.size)]);
  o.m_pos[0] = static_cast<uint16_t>(*sx);
  o.m_pos[1] = static_cast<uint16_t>(*sy);
  o.m_pos[2] = static_cast<uint16_t>(*lx);
  o.m_pos[3] = static_cast<uint16_t>(*ly);
  o.m_fScale = static_cast<float>(*scale);
  o.m_fOffset = static_cast<float>(*offset);
  // The form has no field for the fourth colour byte, so its old value is carried over.
  o.m_color = {uint8_t(*red), uint8_t(*green), uint8_t(*blue), o.m_color[3]};
  // With no direction chosen yet the bar grows vertically.
  if (f.vertical.value_or(true)) o.m_wFlags |= 1;
  else o.m_wFlags &= static_cast<uint16_t>(~1u);
  return std::nullopt;
}

std::optional<wxString> CheckTypedValues(PlanObjectForm form) {
  // Index 0 passes the list checks of ApplyForm together with the one-name symbol list passed
  // below, which leaves only the typed values and text lengths to fail. The form is a copy, so the
  // caller's choices stay.
  form.area = form.kind = form.symbol = form.letter = form.size = 0;
  CPopIORec scratch;
  return ApplyForm(form, {wxString("-")}, scratch);
}

wxString ObjectListLine(CPopIORec& o) {
  // The kind is corrected first, because the sub-kind is then judged by that kind's names. Both
  // must be in range before they index the lists: a reader with sub-kind 5 is listed as
  // "Reader.Door Status".
  if (o.m_nKind > kPlanDialog) o.m_nKind = kPlanDigitalIo;
  const std::vector<wxString> subKinds = PlanSubKindNames(o.m_nKind);
  if (o.m_nSubKind >= subKinds.size()) o.m_nSubKind = 0;
  const wxString kind = PlanKindNames()[o.m_nKind] + "." + subKinds[o.m_nSubKind];
  // Area 2, node 1 and point 17 start the line as "02:001:0000017:". The widths are minimums: a
  // longer label is not cut but pushes the rest to the right.
  return wxString::Format("%02d:%03d:%07u:%-20s, %-26s X:%04d,Y:%04d(%s)", o.m_nArea, int{o.m_nNode}, o.m_nPoint,
                          o.m_strLabel, kind, int{o.m_pos[0]}, int{o.m_pos[1]}, o.m_strName);
}

}  // namespace vigil
