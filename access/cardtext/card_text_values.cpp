/*
 * Turns one user record into the column texts of an export line, and the header titles into texts
 * padded by column code. FormatCardTextValue picks the record fields by code, takes department and
 * duty names from the name tables, and sends free text through TextValue, which keeps the
 * separator out of it. The formats mirror what ParseCardTextLine scans, so a changed digit count,
 * flag order or letter here must be matched there. Nothing is kept between calls.
 */
#include "access/cardtext/card_text_values.h"

#include "platform/utf16_field.h"

namespace vigil {

namespace {

// Bit 2 of accMode shows twice in an export: as 'Y' or 'N' after the end date and as 'D' in the
// mode column. The import applies the end date after the mode, so the date's letter decides when a
// line has both.
constexpr uint8_t kExpiryCheckBit = 0x04;

// A text column: the separator inside the text becomes '_', then the text is padded.
wxString TextValue(const wxString& text, wchar_t separator, const char* format) {
  wxString safe = text;
  // With separator 0 the export writes none, so there is nothing to replace.
  if (separator != 0) safe.Replace(wxString(separator), "_");
  return wxString::Format(format, safe);
}

// Two trailing blanks make ten characters, the width of the end date with its letter and blank.
wxString DateValue(unsigned year, unsigned month, unsigned day) {
  return wxString::Format("%04u%02u%02u  ", year, month, day);
}

// An 'x' holds the place of a cleared flag, because the import finds each letter by its position
// after the mode digit.
char Flag(uint8_t bits, uint8_t bit, char set) { return (bits & bit) ? set : 'x'; }

}  // namespace

// Widening before the shift keeps a site code of 32768 or more out of an int's sign bit. Site 1
// with card 2 gives 65538.
uint32_t SiteAndCardNumber(const UserRecord& rec) { return uint32_t(rec.tag1) << 16 | rec.tag0; }

// The widths are minimums: a shorter title is padded on the right, a longer one is written whole.
wxString FormatCardTextTitle(int code, const wxString& title) {
  switch (code) {
    case kCodeAddress: case kCodePin: case kCodeDoorGroup: case kCodeTimeZone: case kCodeLevel: case kCodeMode:
      return wxString::Format("%-6s", title);
    case kCodeCard: return wxString::Format("%-11s", title);
    case kCodeName: return wxString::Format("%-30s", title);
    case kCodeDepartment: case kCodeCarPlate: return wxString::Format("%-16s", title);
    case kCodeEmployId: return wxString::Format("%-12s", title);
    case kCodeBeginDate: case kCodeEndDate: case kCodeBirthday: case kCodeSecondDepartment: case kCodeDutyGroup:
      return wxString::Format("%-10s", title);
    case kCodeAlias: case kCodeCitizenId: case kCodeTel1: case kCodeTel2:
      return wxString::Format("%-20s", title);
    case kCodePostAddress: return wxString::Format("_<%-40s>_", title);
    case kCodeAntiPassback: return wxString::Format("%-4s", title);
    default: return wxString();
  }
}

wxString FormatCardTextValue(int code, int address, const UserRecord& rec, const CardTextLayout& layout,
                             const CardNameTables& names) {
  const wchar_t separator = layout.exportSeparator;
  switch (code) {
    case kCodeAddress: return wxString::Format("%05d ", address);
    case kCodeCard:
      return layout.abaNumbers ? wxString::Format("%10u", SiteAndCardNumber(rec))
                               : wxString::Format("%05u:%05u", unsigned(rec.tag1), unsigned(rec.tag0));
    case kCodeName: return TextValue(LoadU16Field(rec.name), separator, "%-30s");
    // The long form needs pinLow to equal the low 16 bits of pinCode, as the import stores them:
    // 70000 with pinLow 4464 gives "00070000". Otherwise pinLow alone is written, with at least
    // four digits.
    case kCodePin:
      if (rec.pinCode > 9999 && (rec.pinCode & 0xFFFF) == rec.pinLow)
        return wxString::Format("%08u  ", rec.pinCode);
      return wxString::Format("%04u  ", unsigned(rec.pinLow));
    // The department index has ten bits: dep1 holds the low eight, bits 6 and 7 of gender the
    // rest. Index 300 is dep1 44 with the upper bits at 1; the second department uses bits 4 and 5
    // in the same way.
    case kCodeDepartment:
      return TextValue(DepartmentName(names.departments, rec.dep1 + 256 * ((rec.gender >> 6) & 3)), separator,
                       "%-16s");
    case kCodeDoorGroup: return wxString::Format("%03u   ", unsigned(rec.doorGroup));
    case kCodeTimeZone: return wxString::Format("%02u    ", unsigned(rec.timeZone));
    case kCodeEmployId: return TextValue(LoadU16Field(rec.employId), separator, "%-12s");
    case kCodeCarPlate: return TextValue(LoadU16Field(rec.carPlate), separator, "%-16s");
    case kCodeLevel: return wxString::Format("%02u    ", unsigned(rec.accLevel));
    case kCodeBeginDate: return DateValue(rec.beginYear, rec.beginMonth, rec.beginDay);
    case kCodeEndDate:
      return wxString::Format("%04u%02u%02u%c ", unsigned(rec.endYear), unsigned(rec.endMonth),
                              unsigned(rec.endDay), (rec.accMode & kExpiryCheckBit) ? 'Y' : 'N');
    case kCodeAlias: return TextValue(LoadU16Field(rec.alias), separator, "%-20s");
    case kCodeCitizenId: return TextValue(LoadU16Field(rec.citizenId), separator, "%-20s");
    case kCodePostAddress: return TextValue(LoadU16Field(rec.postAddress), separator, "%-40s");
    case kCodeTel1: return TextValue(LoadU16Field(rec.tel1), separator, "%-20s");
    case kCodeTel2: return TextValue(LoadU16Field(rec.tel2), separator, "%-20s");
    case kCodeBirthday: return DateValue(rec.birthYear, rec.birthMonth, rec.birthDay);
    case kCodeSecondDepartment:
      return TextValue(DepartmentName(names.secondDepartments, rec.dep2 + 256 * ((rec.gender >> 4) & 3)),
                       separator, "%-16s");
    case kCodeDutyGroup: return TextValue(DutyName(names.duties, rec.dutyGroup), separator, "%-16s");
    case kCodeAntiPassback: return rec.accFlags2 ? "A" : "U";
    // accMode 0x68 gives "1GxTx". Bits 0 and 1 are not written, and the import keeps those of the
    // record.
    case kCodeMode:
      return wxString::Format("%d%c%c%c%c", rec.accMode >> 6, Flag(rec.accMode, 0x20, 'G'),
                              Flag(rec.accMode, 0x10, 'F'), Flag(rec.accMode, 0x08, 'T'),
                              Flag(rec.accMode, 0x04, 'D'));
    default: return wxString();
  }
}

}  // namespace vigil
