#include "datastore/odbc/sql_text.h"

namespace vigil {

namespace {

wxString Enclose(const wxString& text, wxUniChar open, wxUniChar close) {
  wxString out(open);
  for (wxUniChar c : text) {
    out += c;
    if (c == close) out += c;
  }
  out += close;
  return out;
}

}  // namespace

wxString BacktickName(const wxString& name) { return Enclose(name, '`', '`'); }

wxString BracketName(const wxString& name) { return Enclose(name, '[', ']'); }

wxString MariaTextLiteral(const wxString& text) {
  // A backslash means an escape unless the server runs with NO_BACKSLASH_ESCAPES, which
  // the client cannot know from here; a text that holds one (or a zero character) is
  // written as its UTF-8 bytes, which both modes read alike.
  if (text.find_first_of(wxString("\\") + wxUniChar(0)) != wxString::npos) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    wxString out("_utf8mb4 X'");
    for (size_t i = 0; i < utf8.length(); ++i) {
      out += wxString::Format("%02X", static_cast<unsigned char>(utf8.data()[i]));
    }
    return out + "'";
  }
  return Enclose(text, '\'', '\'');
}

wxString MssqlTextLiteral(const wxString& text, bool national) {
  wxString out = national ? wxString("N") : wxString();
  return out + Enclose(text, '\'', '\'');
}

}  // namespace vigil
