#pragma once
// String table ids of the shell's windows: menu popups and items, tool-bar tips, the
// tray menu and the dialogs' captions and labels. A language library carries the same
// ids with its own texts.
#include <cstdint>

namespace vigil {

enum ShellStringId : uint32_t {
  IDS_APP_TITLE = 40000,          // "VigilClient"
  IDS_MENU_FILE = 40001,
  IDS_MENU_VIEW = 40002,
  IDS_MENU_SETTINGS = 40003,
  IDS_MENU_HELP = 40004,
  IDS_STATUS_READY = 40005,
  IDS_TRAY_RUN = 40006,
  IDS_TRAY_EXIT = 40007,
  IDS_LOGIN_CAPTION = 40010,
  IDS_LOGIN_NAME = 40011,
  IDS_LOGIN_PASSWORD = 40012,
  IDS_LOGIN_OK = 40013,
  IDS_LOGIN_CANCEL = 40014,
  IDS_ABOUT_GROUP = 40020,
  IDS_ABOUT_FILES = 40021,
  IDS_ABOUT_MARIADB = 40022,
  IDS_ABOUT_MSSQL = 40023,
  // Operation access dialog: caption, row labels, buttons, mail account labels.
  IDS_ACCESS_CAPTION = 40040,
  IDS_ACCESS_ROW_CARDS = 40041,
  IDS_ACCESS_ROW_DOOR_GROUPS = 40042,
  IDS_ACCESS_ROW_TIME_ZONES = 40043,
  IDS_ACCESS_ROW_HOLIDAYS = 40044,
  IDS_ACCESS_ROW_WORK_TIMES = 40045,
  IDS_ACCESS_ROW_DOOR_NAMES = 40046,
  IDS_ACCESS_ROW_DOWNLOAD = 40047,
  IDS_ACCESS_ROW_TEXT_FILES = 40048,
  IDS_ACCESS_ROW_MESSAGES = 40049,
  IDS_ACCESS_ROW_REPORTS = 40050,
  IDS_ACCESS_ROW_READERS = 40051,
  IDS_ACCESS_SAVE = 40052,
  IDS_ACCESS_EXIT = 40053,
  IDS_ACCESS_SAVE_AS = 40054,
  IDS_MAIL_SERVER = 40055,
  IDS_MAIL_PORT = 40056,
  IDS_MAIL_AUTH = 40057,
  IDS_MAIL_USER = 40058,
  IDS_MAIL_PASSWORD = 40059,
  IDS_MAIL_FROM = 40060,
  IDS_MAIL_SEND_TO = 40061,
  IDS_MAIL_CC_TO = 40062,
  // Menu item texts: 41000 + the item's place in the menu table.
  IDS_MENU_ITEM_BASE = 41000,
};

}  // namespace vigil
