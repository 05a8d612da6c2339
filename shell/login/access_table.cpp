/*
 * Describes which table byte and which combo box belong to each cell of the access dialog, writes
 * the table to disk, and converts the mail account between its fixed-size record and editable
 * strings.
 */
#include "shell/login/access_table.h"

#include "datastore/files/record_file.h"
#include "platform/system_error.h"
#include "platform/utf16_field.h"
#include "shell/shell_strings.h"

namespace vigil {

constexpr int N = kNoAccessCell;

// Row r starts at byte 4 * r, and the bytes between the used ones belong to no cell: the reports
// row, index 9, has bytes 36 to 38. A missing column must be N in both lists.
const std::array<AccessRowSpec, 11> kAccessRows = {{
    {IDS_ACCESS_ROW_CARDS, {0, 1, 2}, {1212, 1213, 1214}},
    {IDS_ACCESS_ROW_DOOR_GROUPS, {4, 5, N}, {1216, 1217, N}},
    {IDS_ACCESS_ROW_TIME_ZONES, {8, 9, N}, {1218, 1219, N}},
    {IDS_ACCESS_ROW_HOLIDAYS, {12, 13, N}, {1220, 1221, N}},
    {IDS_ACCESS_ROW_WORK_TIMES, {16, 17, N}, {1222, 1223, N}},
    {IDS_ACCESS_ROW_DOOR_NAMES, {20, 21, N}, {1224, 1225, N}},
    {IDS_ACCESS_ROW_DOWNLOAD, {24, N, N}, {1226, N, N}},
    {IDS_ACCESS_ROW_TEXT_FILES, {28, N, N}, {1227, N, N}},
    {IDS_ACCESS_ROW_MESSAGES, {32, N, N}, {1228, N, N}},
    {IDS_ACCESS_ROW_REPORTS, {36, 37, 38}, {1229, 1230, 1231}},
    {IDS_ACCESS_ROW_READERS, {40, N, N}, {1232, N, N}},
}};

bool SaveAccessTable(const wxString& path, const uint8_t* levels) {
  // `levels` must point to at least kAccessTableSize bytes, as that many are written whatever the
  // dialog shows.
  const int error = ReplaceFileContent(path, levels, kAccessTableSize);
  if (error == 0) return true;
  ShowSystemErrorMessage(error, path);
  return false;
}

MailAccountFields MailFieldsOf(const MailAccountRecord& rec) {
  MailAccountFields fields;
  fields.host = LoadU16Field(rec.HostName);
  fields.userName = LoadU16Field(rec.UserName);
  fields.password = LoadU16Field(rec.Password);
  fields.mailFrom = LoadU16Field(rec.MailFrom);
  fields.sendTo = LoadU16Field(rec.Mailto);
  fields.copyTo = LoadU16Field(rec.Ccto);
  fields.auth = rec.bAuth != 0;
  // A negative port becomes 0; cast directly, -1 would turn into 4294967295.
  fields.port = rec.nHostPort > 0 ? static_cast<unsigned>(rec.nHostPort) : 0;
  return fields;
}

void StoreMailFields(const MailAccountFields& fields, MailAccountRecord& rec) {
  // Any non-zero value reads as true, but 1 is what gets written back.
  rec.bAuth = fields.auth ? 1 : 0;
  StoreU16Field(rec.HostName, fields.host);
  StoreU16Field(rec.UserName, fields.userName);
  StoreU16Field(rec.Password, fields.password);
  StoreU16Field(rec.MailFrom, fields.mailFrom);
  StoreU16Field(rec.Mailto, fields.sendTo);
  StoreU16Field(rec.Ccto, fields.copyTo);
  rec.nHostPort = static_cast<int32_t>(fields.port);
}

}  // namespace vigil
