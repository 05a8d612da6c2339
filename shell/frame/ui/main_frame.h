#pragma once
// The program's main window: menus, tool bar, status bar with a clock, the tray icon,
// the tabbed documents, the login that guards every showing of the window, and the
// one-second timer that rolls the event log over to a new day and repaints the floor
// plans. While the program is busy (widgets/keep_drawn.h) the timer moves the clock
// only; the rest waits for its first tick after the work.
#include "shell/frame/main_timer_logic.h"
#include "shell/frame/ui/last_active_popup.h"
#include "shell/frame/window_placement.h"
#include "widgets/keep_drawn.h"

#include <wx/docmdi.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <vector>

namespace vigil {

class CXTTrayIconEx;

class CMainFrame : public wxDocMDIParentFrame, public widgets::TicksWhileBusy {
 public:
  explicit CMainFrame(wxDocManager* manager);
  ~CMainFrame() override;

  // Builds bars, tray icon and timer; false when a part of the window cannot be made.
  bool OnCreate();
  // Applies the stored placement and shows the window (`showCmd` SW_SHOWNORMAL takes
  // the stored show command).
  void RestorePlacement(uint32_t showCmd);
  void RedrawFloorPlans();
  // Updates every view of every open event-log document (after a tool changed the
  // records their rows name).
  void UpdateEventLogViews();

  // The tray notice request of the event view: store the texts, then show the notice.
  void SetPopupText(const wxString& title, const wxString& text, const wxString& soundFile);
  void OnPopupNotify();

  // Restores the window from the tray or a minimise; asks for a login.
  void RestoreFromTray();
  // A second start's request: a window put away is restored as from the tray (asking
  // for a login); the window and its last active pop-up (the modal dialog shown, else
  // the dialog or tool window active last) come to the front.
  void BringToFront();

  // Keeps `owner` (an object that bound commands on this window) alive exactly as long
  // as the window.
  void KeepWithWindow(std::shared_ptr<void> owner);
  // Runs `finish` when the window closes, once its documents have closed and before the
  // window goes: work of another thread that must end first ends there.
  void FinishBeforeClosing(std::function<void()> finish);

 private:
  void OnClose(wxCloseEvent& event);
  void OnIconize(wxIconizeEvent& event);
  void OnMaximize(wxMaximizeEvent& event);
  void OnSizeOrMove(wxEvent& event);
  void OnTimer(wxTimerEvent& event);
  void OnUpdateCommand(wxUpdateUIEvent& event);
  void OnAbout(wxCommandEvent& event);
  void OnExit(wxCommandEvent& event);
  void OnRunProgram(wxCommandEvent& event);
  void OnLoginAgain(wxCommandEvent& event);
  void OnStopScanning(wxCommandEvent& event);
  void OnToggleToolBar(wxCommandEvent& event);
  void OnToggleStatusBar(wxCommandEvent& event);
  wxStatusBar* OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name) override;

  void AskForLogin();
  void ShowRestored();
  // After a cancelled login: minimised, and hidden where a tray icon can restore it.
  void HideToTray();
  void RollOverTo(const wxString& dayFile);
  void UpdateClock();
  void UpdateFrameTitle();
  WindowPlacement CurrentPlacement() const;

  std::unique_ptr<CXTTrayIconEx> m_trayIcon;
  // The objects behind the commands bound from outside, such as the access-rule tools.
  std::vector<std::shared_ptr<void>> m_commandOwners;
  std::vector<std::function<void()>> m_closeFinishers;
  wxTimer m_timer;
  MainTimerLogic m_timerLogic;
  wxRect m_normalRect;
  bool m_bAsking = false;
  LastActivePopup m_lastPopup{*this};
  bool m_bFirstShowing = true;
  // Started minimised and not restored since: no login is asked until the restore.
  bool m_bStartsMinimised = false;
  // A window put away after a cancelled login, whose minimise the toolkit has not told
  // of yet.
  bool m_bPuttingAway = false;
  wxString m_popupTitle;
  wxString m_popupText;
  wxString m_popupSound;

  wxDECLARE_EVENT_TABLE();
};

}  // namespace vigil
