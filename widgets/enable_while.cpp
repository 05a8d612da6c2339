/*
 * Calls the condition once before moving it into the update handler, which then owns it.
 */
#include "widgets/enable_while.h"

#include <wx/window.h>

namespace vigil::widgets {

void EnableWhile(wxWindow& control, std::function<bool()> allowed) {
  control.Enable(allowed());
  control.Bind(wxEVT_UPDATE_UI, [allowed = std::move(allowed)](wxUpdateUIEvent& event) { event.Enable(allowed()); });
}

}  // namespace vigil::widgets
