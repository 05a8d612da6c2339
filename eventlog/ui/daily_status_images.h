#pragma once
// The small images of the daily attendance list: a record computed from the punches,
// stored by the record editor, rewritten after an edit in the list, with leave, with
// leave and stored by the editor, locked (the row formatter picks one by the record's
// flags).
#include <wx/imaglist.h>

#include <memory>

namespace vigil {

constexpr int kDailyStatusImageSize = 14;

// The six images in the list's order; an image whose resource is missing is an empty
// one, so the indexes of the others stay as they are.
std::unique_ptr<wxImageList> MakeDailyStatusImages();

}  // namespace vigil
