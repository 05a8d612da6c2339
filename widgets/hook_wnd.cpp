/*
 * Puts hooks on a window's event handler chain and keeps a parallel linked list of them, its head
 * in the map and the rest through m_pNext. Attaching adds to both and detaching removes from both,
 * so their order agrees. Mouse moves lead to the cursor check, and the window's destruction
 * detaches every hook.
 */
#include "widgets/hook_wnd.h"

#include <wx/utils.h>

namespace vigil::widgets {

wxDEFINE_EVENT(wxEVT_HOOK_CURSOR_ENTER, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_HOOK_CURSOR_LEAVE, wxCommandEvent);

COXHookWnd::COXHookWnd() {
  Bind(wxEVT_MOTION, &COXHookWnd::OnMotion, this);
  Bind(wxEVT_DESTROY, &COXHookWnd::OnDestroy, this);
}

COXHookWnd::~COXHookWnd() {
  // A pushed handler must leave the window's chain before it is destroyed.
  if (m_pWndHooked) DetachWindow();
}

void COXHookWnd::AttachWindow(wxWindow* window) {
  // Starts as outside, so the first move over the window can post an enter event.
  StopCursorTimer();
  COXHookWndMap::GetHookMap().AddHook(window, this);
  m_pWndHooked = window;
}

void COXHookWnd::DetachWindow() {
  if (!m_pWndHooked) return;
  StopCursorTimer();
  // RemoveHook reads m_pWndHooked and m_pNext, so both are cleared only afterwards.
  COXHookWndMap::GetHookMap().RemoveHook(this);
  m_pWndHooked = nullptr;
  m_pNext = nullptr;
}

void COXHookWnd::StopCursorTimer() { m_bCursorInside = false; }

void COXHookWnd::HandleMessage(wxEvent& event) {
  if (event.GetEventType() == wxEVT_MOTION && !m_bCursorInside) CheckCursorOver();
  event.Skip();
}

void COXHookWnd::CheckCursorOver() {
  if (!m_pWndHooked) return;
  const bool inside = wxFindWindowAtPoint(wxGetMousePosition()) == m_pWndHooked;
  if (inside == m_bCursorInside) return;
  m_bCursorInside = inside;
  auto* event = new wxCommandEvent(inside ? wxEVT_HOOK_CURSOR_ENTER : wxEVT_HOOK_CURSOR_LEAVE,
                                   m_pWndHooked->GetId());
  event->SetEventObject(m_pWndHooked);
  // Queued, so the handlers run after the current mouse event; the queue owns the event.
  m_pWndHooked->GetEventHandler()->QueueEvent(event);
}

void COXHookWnd::OnMotion(wxMouseEvent& event) { HandleMessage(event); }

void COXHookWnd::OnDestroy(wxWindowDestroyEvent& event) {
  // Kept locally because RemoveAllHooks clears this hook's m_pWndHooked.
  wxWindow* window = m_pWndHooked;
  // Destroy events of child windows propagate up to here and must not detach the hooks.
  if (!window || event.GetEventObject() != window) {
    event.Skip();
    return;
  }
  // Every hook leaves the window, then the window itself handles its destruction.
  COXHookWndMap::GetHookMap().RemoveAllHooks(window);
  window->ProcessWindowEventLocally(event);
}

COXHookWndMap& COXHookWndMap::GetHookMap() {
  static COXHookWndMap map;
  return map;
}

COXHookWnd* COXHookWndMap::LookupHook(wxWindow* window) const {
  const auto it = m_map.find(window);
  return it == m_map.end() ? nullptr : it->second;
}

void COXHookWndMap::AddHook(wxWindow* window, COXHookWnd* hook) {
  hook->m_pNext = LookupHook(window);
  m_map[window] = hook;
  window->PushEventHandler(hook);
}

void COXHookWndMap::RemoveHook(COXHookWnd* hook) {
  wxWindow* window = hook->m_pWndHooked;
  COXHookWnd* head = LookupHook(window);
  if (head == hook) {
    if (hook->m_pNext) {
      m_map[window] = hook->m_pNext;
    } else {
      m_map.erase(window);
    }
  } else {
    COXHookWnd* previous = head;
    while (previous && previous->m_pNext != hook) previous = previous->m_pNext;
    if (previous) previous->m_pNext = hook->m_pNext;
  }
  window->RemoveEventHandler(hook);
}

void COXHookWndMap::RemoveAllHooks(wxWindow* window) {
  while (COXHookWnd* head = LookupHook(window)) head->DetachWindow();
}

}  // namespace vigil::widgets
