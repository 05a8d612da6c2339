/*
 * Decides whether a main-window command is enabled by looking up its identifier in a constant
 * table and evaluating the rule found there. The rule's kind selects which input counts: the
 * login's rights, the access levels, the storage mode or whether a document window is active.
 * Nothing is kept between calls, so the answer follows the arguments and the login's present
 * state.
 */
#include "shell/frame/command_rights.h"

#include "shell/frame/command_ids.h"
#include "shell/login/login_accounts.h"

namespace vigil {

namespace {

using Kind = CommandRightsRule::Kind;

// Columns are command, kind, rights bit and access byte. kBitOnly reads the bit alone, and the
// kinds other than it and kBitAndLevel read neither, so their zeros carry no meaning. Rows may
// share a right: the daily, monthly and statistics reports all use bit 1 with byte 36.
constexpr CommandRightsRule kRules[] = {
    {ID_SET_CARD_EDIT, Kind::kBitAndLevel, 0, 0},
    {ID_SET_TIME_ZONE, Kind::kBitAndLevel, 0, 8},
    {ID_SET_PROJECT, Kind::kBitOnly, 4, 0},
    {ID_SET_HOLIDAY, Kind::kBitAndLevel, 0, 12},
    {ID_SET_DOOR_GROUP, Kind::kBitAndLevel, 0, 4},
    {ID_SET_WORK_TIME, Kind::kBitAndLevel, 1, 16},
    {ID_SET_ACCESS_STATUS, Kind::kBitAndLevel, 0, 0},
    {ID_SET_DOWNLOAD, Kind::kBitAndLevel, 0, 24},
    {ID_FILE_ONE_DAY, Kind::kBitAndLevel, 0, 32},
    {ID_FILE_DAILY_REPORT, Kind::kBitAndLevel, 1, 36},
    {ID_FILE_MONTHLY_REPORT, Kind::kBitAndLevel, 1, 36},
    {ID_FILE_STATISTICS_REPORT, Kind::kBitAndLevel, 1, 36},
    {ID_VIEW_PARAMETERS, Kind::kAlways, 0, 0},
    {ID_SET_DOOR_NAME, Kind::kBitAndLevel, 0, 20},
    {ID_HELP_CHANGE_PASSWORD, Kind::kAlways, 0, 0},
    {ID_HELP_LOGIN_AGAIN, Kind::kAlways, 0, 0},
    {ID_SET_OPERATION_RIGHTS, Kind::kBitOnly, 5, 0},
    {ID_FILE_MULTI_DAY, Kind::kBitAndLevel, 0, 32},
    {ID_POPUP_PICTURE_TABLE, Kind::kAlways, 0, 0},
    {ID_FILE_SEARCH_REPORT, Kind::kBitAndLevel, 0, 36},
    {ID_SET_SALARY, Kind::kBitAndLevel, 2, 2},
    {ID_SET_PICTURES, Kind::kAlways, 0, 0},
    {ID_SET_READER_CONTROL, Kind::kBitAndLevel, 0, 40},
    {ID_FILE_SUPERVISION_REPORT, Kind::kBitAndLevel, 0, 32},
    {ID_SET_BACKUP, Kind::kBitOnly, 3, 0},
    {ID_FILE_INSURANCE_REPORT, Kind::kBitAndLevel, 1, 36},
    {ID_SET_CONTROLLER_NAMES, Kind::kAlways, 0, 0},
    {ID_SET_REPORT_TITLES, Kind::kBitAndLevel, 1, 36},
    {ID_VIEW_GUESTS, Kind::kAlways, 0, 0},
    {ID_SET_PARKING_TIME, Kind::kNever, 0, 0},
    {ID_CONNECT_SERVER, Kind::kAlways, 0, 0},
    {ID_STOP_SCANNING, Kind::kDatabaseModeOnly, 0, 0},
    {ID_SET_IO_NAMES, Kind::kAlways, 0, 0},
    {ID_SET_LIFT_FLOORS, Kind::kAlways, 0, 0},
    {ID_APP_EXIT_CMD, Kind::kLoggedOutOnly, 0, 0},
    {ID_RUN_PROGRAM, Kind::kAlways, 0, 0},
    {ID_PRINT, Kind::kDocumentWindow, 0, 0},
    {ID_REPORT_RECALCULATE, Kind::kDecidedByItsView, 0, 0},
    {ID_REPORT_PREVIOUS, Kind::kDecidedByItsView, 0, 0},
    {ID_REPORT_NEXT, Kind::kDecidedByItsView, 0, 0},
    {ID_SET_MONITOR_FORMAT, Kind::kDecidedByItsView, 0, 0},
    {ID_PLAN_START_ANIMATION, Kind::kDecidedByItsView, 0, 0},
    {ID_EDIT_UNDO, Kind::kDecidedByItsView, 0, 0},
    {ID_EDIT_CUT, Kind::kDecidedByItsView, 0, 0},
    {ID_EDIT_COPY, Kind::kDecidedByItsView, 0, 0},
    {ID_EDIT_PASTE, Kind::kDecidedByItsView, 0, 0},
};

}  // namespace

const CommandRightsRule* FindCommandRule(int command) {
  // The first match wins, so a second row for the same command would have no effect.
  for (const CommandRightsRule& rule : kRules)
    if (rule.command == command) return &rule;
  return nullptr;
}

bool IsCommandEnabled(int command, const CLogin& login, const uint8_t* accessLevels, int dbMode,
                      bool documentActive) {
  const CommandRightsRule* rule = FindCommandRule(command);
  // A command without a row is enabled for everyone, so one that needs a right must be added to
  // kRules.
  if (!rule) return true;
  switch (rule->kind) {
    // ID_SET_HOLIDAY, for example, passes bit 0 and access byte 12.
    case Kind::kBitAndLevel: return login.IsAllowed(rule->bit, rule->accessByte, accessLevels);
    case Kind::kBitOnly: return login.HasRightBit(rule->bit);
    case Kind::kAlways: return true;
    case Kind::kNever: return false;
    case Kind::kDatabaseModeOnly: return dbMode == 1;
    case Kind::kLoggedOutOnly: return login.m_bLoggedIn == 0;
    case Kind::kDocumentWindow: return documentActive;
    case Kind::kDecidedByItsView: return false;
  }
  // Reached only when the kind is none of the enumerators; the command is then disabled.
  return false;
}

}  // namespace vigil
