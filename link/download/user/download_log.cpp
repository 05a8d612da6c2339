/*
 * Writes the download log, opening and closing the file for each entry. LogDownload calls
 * AppendDownloadLog, which gets the path from the profile and the text from DownloadLogLine. The
 * caller owns the lossTold flag, so one flag passed along a whole run limits it to a single
 * warning box.
 */
#include "link/download/user/download_log.h"

#include <cstdio>
#include <string>

#include "platform/message_box.h"
#include "platform/profile.h"

namespace vigil {

wxString DownloadLogPath() {
  return AppProfile().GetProfileString("Files", "Path", wxString()) + "DownloadLog.txt";
}

wxString DownloadLogLine(int area, int node, const wxString& text, std::time_t now) {
  std::tm local{};
  int year = -1, month = -1, day = -1, hour = -1, minute = -1, second = -1;
  // When the conversion fails the six parts keep their -1, and the line is still written.
  if (localtime_r(&now, &local)) {
    year = local.tm_year + 1900, month = local.tm_mon + 1, day = local.tm_mday;
    hour = local.tm_hour, minute = local.tm_min, second = local.tm_sec;
  }
  return wxString::Format("(%02d:%03d) %04d-%02d-%02d %02d:%02d:%02d ", area, node, year, month, day,
                          hour, minute, second) +
         text + "\r\n";
}

bool AppendDownloadLog(int area, int node, const wxString& text, std::time_t now) {
  std::FILE* file = std::fopen(DownloadLogPath().utf8_str().data(), "ab");
  if (!file) return false;
  const std::string line = DownloadLogLine(area, node, text, now).utf8_string();
  const bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
  // fclose stands first so that the file is closed after a short write too; buffered bytes may
  // only fail to reach the disk here.
  return std::fclose(file) == 0 && written;
}

void LogDownload(int area, int node, const wxString& text, std::time_t now, bool& lossTold) {
  // The append comes before the flag test, so later lines are still tried after a reported loss.
  if (AppendDownloadLog(area, node, text, now) || lossTold) return;
  lossTold = true;
  AfxMessageBox(wxString::Format("The download log %s cannot be written; this line is lost:\n%s",
                                 DownloadLogPath(), text),
                MB_OK | MB_ICONWARNING);
}

}  // namespace vigil
