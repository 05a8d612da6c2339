#pragma once
// The download log "DownloadLog.txt" in the data folder: one line per entry,
// "(aa:nnn) yyyy-mm-dd hh:mm:ss " with the area, the node and the local time, then the
// text, ended by CR LF, in UTF-8.
#include <wx/string.h>

#include <ctime>

namespace vigil {

// The log's path: the profile's "Files"/"Path" followed by the file name.
wxString DownloadLogPath();

// The line for `text` at `now` (each part of the time -1 when the clock value cannot be
// converted).
wxString DownloadLogLine(int area, int node, const wxString& text, std::time_t now);

// Appends the line; false when the file cannot be opened or written.
bool AppendDownloadLog(int area, int node, const wxString& text, std::time_t now);

// Appends the line; a line that cannot be written is reported in a message box, unless
// `lossTold` says one was reported already (it is set then).
void LogDownload(int area, int node, const wxString& text, std::time_t now, bool& lossTold);

}  // namespace vigil
