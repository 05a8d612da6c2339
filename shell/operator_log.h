#pragma once
// The operator action log: one row per login, logout and PIN change appended to the
// workbook "LogVigilClient.xlsx" in the folder "Files"/"LogPath".
#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>

namespace vigil {

class Profile;

constexpr char kOperatorLogFileName[] = "LogVigilClient.xlsx";
constexpr char kOperatorLogSheetName[] = "MXVigilClient Logs";

// The workbook's path: "Files"/"LogPath" followed by the file name; an empty "LogPath"
// becomes the data folder "Files"/"Path" and is written back.
wxString OperatorLogPath(Profile& profile);

// Appends the row (date, time, action number, operator name, action text) at time
// `when`. A workbook that exists but cannot be read is never replaced: the row is not
// written and the operator is told. A failed save is reported too. True when the row
// was saved.
bool AppendOperatorLogRow(Profile& profile, uint16_t action, const wxString& operatorName,
                          const wxString& actionText, const wxDateTime& when);

}  // namespace vigil
