#pragma once
// Window hooks: an object that sees, and handles first, the events of a window it does
// not own. Hooks are event handlers pushed onto the window's handler chain, so the hook
// attached last sees an event first and passes it on (by skipping it) to the hook
// attached before it, and finally to the window itself. One process-wide map finds a
// window's first hook. UI thread only.
#include <wx/event.h>
#include <wx/window.h>

#include <unordered_map>

namespace vigil::widgets {

// Posted to the hooked window when the cursor comes over it, and when it leaves it.
wxDECLARE_EVENT(wxEVT_HOOK_CURSOR_ENTER, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_HOOK_CURSOR_LEAVE, wxCommandEvent);

class COXHookWnd : public wxEvtHandler {
 public:
  COXHookWnd();
  ~COXHookWnd() override;
  COXHookWnd(const COXHookWnd&) = delete;
  COXHookWnd& operator=(const COXHookWnd&) = delete;

  // Attaches a detached hook to an existing window.
  void AttachWindow(wxWindow* window);
  void DetachWindow();
  bool IsHooked() const { return m_pWndHooked != nullptr; }
  wxWindow* GetHookedWindow() const { return m_pWndHooked; }
  COXHookWnd* GetNextHook() const { return m_pNext; }

 protected:
  // The hook's part of the event processing, for the events a hook watches (mouse
  // moves). The base checks whether the cursor is over the window and lets the event
  // go on; a derived hook does its own work first and then calls the base.
  virtual void HandleMessage(wxEvent& event);
  void CheckCursorOver();
  void StopCursorTimer();

 private:
  friend class COXHookWndMap;
  void OnMotion(wxMouseEvent& event);
  void OnDestroy(wxWindowDestroyEvent& event);

  wxWindow* m_pWndHooked = nullptr;
  COXHookWnd* m_pNext = nullptr;
  bool m_bCursorInside = false;
};

class COXHookWndMap {
 public:
  static COXHookWndMap& GetHookMap();

  void AddHook(wxWindow* window, COXHookWnd* hook);
  void RemoveHook(COXHookWnd* hook);
  void RemoveAllHooks(wxWindow* window);
  // The window's first hook (attached last); null when it has none.
  COXHookWnd* LookupHook(wxWindow* window) const;

 private:
  std::unordered_map<wxWindow*, COXHookWnd*> m_map;
};

}  // namespace vigil::widgets
