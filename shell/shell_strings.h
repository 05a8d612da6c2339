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
  // Menu item texts: 41000 + the item's place in the menu table.
  IDS_MENU_ITEM_BASE = 41000,
};

}  // namespace vigil
