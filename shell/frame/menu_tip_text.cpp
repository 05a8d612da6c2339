/*
 * Builds the tip in one pass over the label, copying the characters that are not part of a
 * mnemonic mark.
 */
#include "shell/frame/menu_tip_text.h"

namespace vigil {

namespace {

// Whether `text` holds a mnemonic group ("(&X)" or "[&X]") at `at`.
bool MnemonicGroupAt(const wxString& text, size_t at) {
  // The group is four characters long, so its last index is checked before any is read.
  if (at + 3 >= text.length() || text[at + 1] != '&') return false;
  const wxUniChar open = text[at], close = text[at + 3];
  return (open == '(' && close == ')') || (open == '[' && close == ']');
}

}  // namespace

wxString MenuTipText(const wxString& menuText) {
  const wxString text = menuText.BeforeFirst('\t');
  wxString tip;
  for (size_t i = 0; i < text.length(); ++i) {
    if (MnemonicGroupAt(text, i)) {
      // Together with the loop's own step this passes all four characters.
      i += 3;
      continue;
    }
    if (text[i] == '&') {
      if (i + 1 < text.length() && text[i + 1] == '&') tip += text[++i];
      continue;
    }
    tip += text[i];
  }
  return tip.Trim(true).Trim(false);
}

}  // namespace vigil
