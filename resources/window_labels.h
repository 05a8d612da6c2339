#pragma once
// String ids of the words that many windows share on their buttons and labels.
// A language library carries the same ids with its own texts.
#include <cstdint>

namespace vigil {

enum WindowLabelId : uint32_t {
  IDS_LABEL_SAVE = 46000,
  IDS_LABEL_SAVE_AS = 46001,
  IDS_LABEL_TEXT_FILE = 46002,
  IDS_LABEL_EXIT = 46003,
  IDS_LABEL_EXPORT = 46004,
  IDS_LABEL_IMPORT = 46005,
  IDS_LABEL_LEVEL = 46006,
  IDS_LABEL_OK = 46007,
  IDS_LABEL_COPY = 46008,
  IDS_LABEL_PASTE = 46009,
  IDS_LABEL_WEEKDAY_FIRST = 46010,  // Sunday to Saturday: 46010 to 46016
  IDS_LABEL_YEAR = 46017,
  IDS_LABEL_MONTH = 46018,
  IDS_LABEL_INSURANCE_TABLE = 46019,
  IDS_LABEL_NEW = 46020,
  IDS_LABEL_UPDATE = 46021,
  IDS_LABEL_DELETE = 46022,
  IDS_LABEL_START = 46023,
};

}  // namespace vigil
