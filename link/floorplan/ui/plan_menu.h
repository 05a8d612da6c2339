#pragma once
// The menu bar of a plan window (menu 129): a document window's menus with the plan's
// save and save-as commands, and the plan's properties, clear-all and the pop-up
// picture table at the end of the edit menu. The properties and clear-all items carry
// their status-bar prompts.
class wxMenuBar;

namespace vigil {

constexpr int kPlanPropertiesCommand = 33003;
constexpr int kPlanClearAllCommand = 33046;
constexpr int kPopupPictureTableCommand = 33047;
constexpr int kPlanPrintCommand = 57607;
constexpr int kPlanPrintPreviewCommand = 57609;

wxMenuBar* BuildPlanMenuBar();

}  // namespace vigil
