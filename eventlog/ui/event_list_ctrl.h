#pragma once
// The list of an event window: a virtual report list over the view's row table. The
// list asks only for the rows on screen, so a day of many thousands of events opens
// and scrolls without building a list item per event. Odd rows are grey; the top bits
// of a row's item data choose its text colour. A virtual list keeps its selection and
// focus by row index: watching the table's order, the list carries them with their rows
// when a row is put above them, taken out, moved or exchanged.
#include "eventlog/decode/event_row_table.h"

#include <wx/imaglist.h>
#include <wx/listctrl.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace vigil {

class EventListCtrl : public wxListCtrl, public RowOrderWatcher {
 public:
  EventListCtrl(wxWindow* parent, const EventRowTable& rows);

  // Takes the row table's count after rows were added, moved or removed.
  void SyncRowCount();
  // Takes the row table's count and scrolls to the last row, ready to be drawn with the
  // rows in sight and their texts by the next paint. The list works out where its rows
  // go when the event loop is next idle, and a paint before that draws none of them:
  // under a burst of new rows the loop is seldom idle, and the list would stand
  // scrolled to an empty page until the burst ends.
  void ShowLastRow();
  // Lets go of the row table (its view is closing; the window goes a little later).
  void Detach();
  // The rows shown; null once detached.
  const EventRowTable* Rows() const { return m_rows; }
  // Supervision lists (view type 6) keep the default text colour.
  void SetColourByItemData(bool on) { m_bColourText = on; }
  // Gives the list small images (the daily attendance list's status images); each row
  // then shows the image of its row's index. Lists without images show none.
  void SetRowImages(std::unique_ptr<wxImageList> images);
  // Cells formatted for display so far.
  uint64_t FormattedCells() const { return m_nFormatted; }

  void RowInserted(size_t at) override;
  void RowErased(size_t at) override;
  void RowMoved(size_t from, size_t to) override;
  void RowsSwapped(size_t a, size_t b) override;

 protected:
  wxString OnGetItemText(long item, long column) const override;
  wxItemAttr* OnGetItemAttr(long item) const override;
  int OnGetItemImage(long item) const override;

 private:
  // While the program is busy, its thread lets the toolkit draw from inside the work
  // (widgets/keep_drawn.h): a row whose texts are not made yet is drawn empty rather than
  // made from the record store, which the work may be using. The window is drawn again
  // once the work has ended.
  bool MadeLater(long item) const;
  // Gives each row `i` of [first, last] the selection and focus that row
  // `formerIndex(i)` had before the change (none for kNoRow, or for a row the list did
  // not show yet). The list takes the table's rows when a state lands past its last row.
  static constexpr size_t kNoRow = SIZE_MAX;
  void CarryStates(size_t first, size_t last, const std::function<size_t(size_t)>& formerIndex);

  const EventRowTable* m_rows;
  bool m_bColourText = true;
  mutable uint64_t m_nFormatted = 0;
  mutable wxItemAttr m_attr;
};

// The text colour of a row's item data, tested from bit 31 down, a later test winning:
// bit 31 red, 30 dark red, 29 navy, 28 teal; wxNullColour when none is set.
wxColour RowTextColour(uint32_t itemData);

}  // namespace vigil
