/*
 * Turns names and text into quoted SQL tokens, copying them character by character and doubling
 * whatever would end the token early.
 */
#include "datastore/sql_text.h"

namespace vigil {

namespace {

wxString Enclose(const wxString& text, wxUniChar open, wxUniChar close) {
  wxString out(open);
  for (wxUniChar c : text) {
    out += c;
    // Only the closing mark needs doubling: a[b]c becomes [a[b]]c], as an opening bracket inside
    // the brackets ends nothing.
    if (c == close) out += c;
  }
  out += close;
  return out;
}

}  // namespace

wxString BacktickName(const wxString& name) { return Enclose(name, '`', '`'); }

wxString BracketName(const wxString& name) { return Enclose(name, '[', ']'); }

wxString MariaTextLiteral(const wxString& text) {
  wxString out("'");
  for (wxUniChar c : text) {
    if (c == '\'') {
      out += "''";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c == wxUniChar(0)) {
      out += "\\0";
    } else {
      out += c;
    }
  }
  out += '\'';
  return out;
}

wxString MssqlTextLiteral(const wxString& text, bool national) {
  wxString out = national ? wxString("N") : wxString();
  return out + Enclose(text, '\'', '\'');
}

}  // namespace vigil
