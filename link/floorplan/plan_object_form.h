#pragma once
// What the floor-plan object editor shows and checks, without its window: the kind and
// sub-kind names, the symbol list, the form's values with their ranges, the symbol base
// name, and the list line of an object.
#include "link/floorplan/pop_io_rec.h"

#include <wx/string.h>

#include <optional>
#include <vector>

namespace vigil {

// The eight kind names, in kind order.
const std::vector<wxString>& PlanKindNames();
// The sub-kind names of `kind` (empty for an unknown kind).
std::vector<wxString> PlanSubKindNames(int kind);
// "A" to "X", and "XS" to "XL".
const std::vector<wxString>& PlanSymbolLetters();
const std::vector<wxString>& PlanSymbolSizes();

// The symbol names of `pictureFolder` + "VigilSymbols.txt" (lines of at least 2
// characters, at most 100 names of at most 47 characters), or the built-in names when
// the file does not open.
std::vector<wxString> ReadSymbolList(const wxString& pictureFolder);

// "<symbol>\<symbol>_<letter>_<size>".
wxString SymbolBaseName(const wxString& symbol, const wxString& letter, const wxString& size);

// The editor's values; numbers as typed.
struct PlanObjectForm {
  int area = 0;
  wxString node = "1";
  wxString point = "0";
  int kind = 0;
  int subKind = 0;
  int symbol = 0;
  int letter = 0;
  int size = 0;
  wxString symbolX = "10", symbolY = "10";
  wxString labelX = "10", labelY = "40";
  wxString label;
  wxString note;
  wxString scale = "0.000000", offset = "0.000000";
  std::optional<bool> vertical;  // no direction chosen yet
  wxString red = "192", green = "192", blue = "192";
};

// The form showing `object`; an object with node 0 gets node 1, as shown.
PlanObjectForm FormFromObject(CPopIORec& object);
// Stores the form into `object` when every value is in its range; otherwise returns the
// message naming the first value that is not, and `object` is unchanged.
std::optional<wxString> ApplyForm(const PlanObjectForm& form, const std::vector<wxString>& symbols,
                                  CPopIORec& object);
// The message naming the first typed value out of its range, as ApplyForm checks it, or
// nothing; the lists' choices are not checked (an empty symbol list leaves no symbol to
// choose, which only storing an object needs).
std::optional<wxString> CheckTypedValues(PlanObjectForm form);

// The object's line in the editor's list; an unknown kind counts as kind 0 and a sub-kind
// outside its kind's names as sub-kind 0 (both stored so in the object).
wxString ObjectListLine(CPopIORec& object);

}  // namespace vigil
