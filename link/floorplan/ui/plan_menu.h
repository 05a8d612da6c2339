#pragma once
// The menu bar of a plan window (menu 129): the main window's menus with the plan's
// close, save and save-as commands after the open command, print and print preview
// before the print set-up, and an edit menu with the
// plan's properties, clear-all and the pop-up picture table.
class wxMenuBar;

namespace vigil {

constexpr int kPlanPropertiesCommand = 33003;
constexpr int kPlanClearAllCommand = 33046;
constexpr int kPopupPictureTableCommand = 33047;
constexpr int kPlanPrintCommand = 57607;
constexpr int kPlanPrintPreviewCommand = 57609;

wxMenuBar* BuildPlanMenuBar();

}  // namespace vigil
