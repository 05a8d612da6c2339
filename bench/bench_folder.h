#pragma once
// What every benchmark of the record store does first: message boxes printed instead of
// shown, and a folder of its own under /tmp with the program's profile in it.
#include <string>

namespace vigil::bench {

// Message boxes go to standard error (with their caption when `withCaption`) and are
// answered with their first button, or with Cancel where they offer Retry and
// `cancelRetries` is set.
void PrintMessageBoxes(bool withCaption = false, bool cancelRetries = false);

// Makes a new folder "/tmp/<name>_XXXXXX/", opens the program's profile "profile.conf" in
// it and names the folder as the data folder ("Files"/"Path"). Returns the folder with its trailing slash, or an empty string
// when it cannot be made.
std::string MakeBenchFolder(const char* name);

}  // namespace vigil::bench
