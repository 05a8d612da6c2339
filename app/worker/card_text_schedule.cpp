/*
 * Decides when the scheduled card text jobs are due and runs the import around a job the caller
 * supplies. LoadCardTextSchedule takes times and path from the profile's format, and
 * RunScheduledCardImport deletes the file once its import succeeds.
 */
#include "app/worker/card_text_schedule.h"

#include "platform/profile.h"
#include "platform/system_error.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

namespace vigil {

bool CardTextSchedule::ImportDue(int minute) const {
  return autoImport && (minute == importTimes[0] || minute == importTimes[1]);
}

bool CardTextSchedule::ExportDue(int minute) const {
  // A time of 0 marks an unused slot: with times 0 and 480, minute 480 is due and minute 0 is not.
  return autoExport && minute != 0 && std::find(exportTimes.begin(), exportTimes.end(), minute) != exportTimes.end();
}

CardTextSchedule LoadCardTextSchedule(const Profile& profile) {
  const CardTextFormat format = LoadCardTextFormat(profile);
  CardTextSchedule schedule;
  schedule.autoImport = format.autoImport;
  schedule.importTimes[0] = format.importTimes[0];
  schedule.importTimes[1] = format.importTimes[1];
  schedule.autoExport = format.autoExport;
  std::copy(std::begin(format.exportTimes), std::end(format.exportTimes), schedule.exportTimes.begin());
  // Joined without a separator, so the folder must end with its own.
  schedule.file = format.folder + format.fileName;
  return schedule;
}

CardJobResult CardImportJobResult(const CardTextImportResult& imported) {
  CardJobResult result;
  // Passed-over entries only add lines to the message; they do not make the import fail.
  result.ok = imported.opened && imported.failure.empty();
  result.message = imported.failure;
  for (const TextFormError& passed : imported.passedOver)
    result.message += (result.message.empty() ? "" : "\n") + passed.Describe();
  return result;
}

CardImportOutcome RunScheduledCardImport(const wxString& path, const CardTextJob& import, wxString& message) {
  struct stat info {};
  // An empty path, a missing or empty file, or a directory counts as nothing to import, and
  // message stays untouched.
  if (path.empty() || ::stat(path.utf8_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0)
    return CardImportOutcome::NoFile;
  const CardJobResult result = import(path);
  message = result.message;
  if (!result.ok) {
    message = "The scheduled import of " + path + " failed; the file is kept.\n" + message;
    return CardImportOutcome::Failed;
  }
  if (::unlink(path.utf8_str()) != 0) {
    // Saved first, because building the message could change errno.
    const int err = errno;
    message = "The card text file " + path + " was imported but cannot be removed: " + SystemErrorText(err) +
              (message.empty() ? wxString() : "\n" + message);
  }
  // Also returned when the file could not be removed, since its import did succeed; message then
  // tells of the leftover file.
  return CardImportOutcome::Imported;
}

}  // namespace vigil
