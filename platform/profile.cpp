/*
 * Keeps settings as text entries in a wxFileConfig held in memory and writes the whole file again
 * after each change. The file is read once, in the constructor; getters then answer from memory
 * under m_mutex. A writer changes the memory copy under the same mutex and passes its lock to
 * Commit, which counts the change, saves and reports a failure. AppProfile gives the program's
 * shared instance, made on first use unless OpenAppProfile has set one.
 */
#include "platform/profile.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/system_error.h"

namespace vigil {
namespace {

// A section's value without a name (the registry's default value of a key) is kept
// under "@", as registry exports write it: the settings file has no empty names.
wxString EntryPath(const wxString& section, const wxString& key) {
  // Section "Main" with an empty key gives "/Main/@". The leading slash makes the path absolute,
  // so it does not depend on the config's current group.
  return "/" + section + "/" + (key.empty() ? wxString("@") : key);
}

std::atomic<uint64_t> g_profileChanges{0};

std::mutex g_appProfileMutex;
std::unique_ptr<Profile> g_appProfile;

}  // namespace

wxString Profile::DefaultPath(const wxString& company, const wxString& app) {
  wxString base;
  // A variable that is set but empty counts as unset, and the next choice is tried.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    base = wxString::FromUTF8(xdg);
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = wxString::FromUTF8(home) + "/.config";
  } else {
    base = ".";
  }
  return base + "/" + company + "/" + app + ".conf";
}

Profile::Profile(const wxString& path) : m_path(path) {
  wxFileName::Mkdir(wxFileName(path).GetPath(), 0700, wxPATH_MKDIR_FULL);
  if (wxFileName::FileExists(path)) {
    wxFFileInputStream in(path);
    m_config = std::make_unique<wxFileConfig>(in);
  } else {
    // An empty stream gives a config without entries, so a missing file is no error; the file
    // appears with the first save.
    wxMemoryInputStream empty("", 0);
    m_config = std::make_unique<wxFileConfig>(empty);
  }
  // Values come back as stored: a text holding "$HOME" is not replaced by the variable's value.
  m_config->SetExpandEnvVars(false);
}

Profile::~Profile() = default;

// Returns 0 or an errno value. The caller must hold m_mutex, since the config is read here.
int Profile::SaveLocked() {
  wxMemoryOutputStream text;
  if (!m_config->Save(text)) return EIO;
  const size_t size = text.GetOutputStreamBuffer()->GetBufferSize();
  const auto* bytes = static_cast<const char*>(text.GetOutputStreamBuffer()->GetBufferStart());

  // Written to a temporary file beside the profile, owner-only, and renamed over the old
  // one only once complete: a failed save leaves the old file as it was. The temporary's
  // name is this save's own: another program (or another instance) saving the same
  // profile at the same moment neither truncates it nor renames it away.
  const wxCharBuffer target = m_path.fn_str();
  // mkostemp overwrites the six X in place, so tempName must be a writable buffer that outlives
  // the rename. Staying in the target's directory keeps both names on one file system, which
  // rename needs.
  std::string tempName = std::string(target.data()) + ".XXXXXX";
  const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  const char* temp = tempName.c_str();
  int error = 0;
  // write may take fewer bytes than asked: if 4096 of 10000 are taken, the next round starts at
  // byte 4096 with 5904 left. A result of 0 becomes EIO, or the loop would not end.
  for (size_t done = 0; !error && done < size;) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) error = n < 0 ? errno : EIO;
    else done += static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename; otherwise a crash could leave the profile's
  // name on an incomplete file.
  if (!error && ::fsync(fd) != 0) error = errno;
  // Closed once, whatever it reports: the descriptor is gone either way.
  if (::close(fd) != 0 && !error) error = errno;
  if (!error && ::rename(temp, target.data()) != 0) error = errno;
  if (error) ::unlink(temp);
  return error;
}

// Expects `lock` to be held and returns with it released, so callers must not touch m_config
// afterwards. The change counts even if the save fails, because memory already holds the new
// value; the next successful save writes it too.
bool Profile::Commit(std::unique_lock<std::mutex>& lock) {
  ++g_profileChanges;
  const int error = SaveLocked();
  // Only the first of a run of failed saves shows a message; a successful save arms it again.
  const bool report = error && !m_failureShown;
  m_failureShown = error != 0;
  lock.unlock();  // the message may wait for the operator, who may save settings meanwhile
  if (report) ShowSystemErrorMessage(error, m_path);
  return error == 0;
}

wxString Profile::GetProfileString(const wxString& section, const wxString& key,
                                   const wxString& defaultValue) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  wxString value;
  return m_config->Read(EntryPath(section, key), &value) ? value : defaultValue;
}

bool Profile::WriteProfileString(const wxString& section, const wxString& key,
                                 const wxString& value) {
  std::unique_lock<std::mutex> lock(m_mutex);
  if (!m_config->Write(EntryPath(section, key), value)) return false;
  return Commit(lock);
}

int Profile::GetProfileInt(const wxString& section, const wxString& key, int defaultValue) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  wxString text;
  if (!m_config->Read(EntryPath(section, key), &text)) return defaultValue;
  long value = 0;
  // The whole text must be a number: "12" gives 12, while "12x" gives the default, as a missing
  // entry does.
  return text.ToLong(&value) ? static_cast<int>(value) : defaultValue;
}

bool Profile::WriteProfileInt(const wxString& section, const wxString& key, int value) {
  std::unique_lock<std::mutex> lock(m_mutex);
  if (!m_config->Write(EntryPath(section, key), wxString::Format("%d", value))) return false;
  return Commit(lock);
}

bool Profile::GetProfileBinary(const wxString& section, const wxString& key,
                               std::vector<uint8_t>& value) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  wxMemoryBuffer buffer;
  // On false `value` keeps what the caller had in it.
  if (!m_config->HasEntry(EntryPath(section, key)) ||
      !m_config->Read(EntryPath(section, key), &buffer))
    return false;
  const auto* data = static_cast<const uint8_t*>(buffer.GetData());
  value.assign(data, data + buffer.GetDataLen());
  return true;
}

bool Profile::WriteProfileBinary(const wxString& section, const wxString& key, const void* data,
                                 size_t size) {
  std::unique_lock<std::mutex> lock(m_mutex);
  wxMemoryBuffer buffer;
  buffer.AppendData(data, size);
  if (!m_config->Write(EntryPath(section, key), buffer)) return false;
  return Commit(lock);
}

bool Profile::HasEntry(const wxString& section, const wxString& key) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_config->HasEntry(EntryPath(section, key));
}

bool Profile::DeleteEntry(const wxString& section, const wxString& key) {
  std::unique_lock<std::mutex> lock(m_mutex);
  // The false keeps the section even when its last entry goes. Deleting an entry that does not
  // exist returns false without a save or a counted change.
  if (!m_config->DeleteEntry(EntryPath(section, key), false)) return false;
  return Commit(lock);
}

uint64_t ProfileChangeCount() { return g_profileChanges.load(); }

Profile& AppProfile() {
  std::lock_guard<std::mutex> lock(g_appProfileMutex);
  if (!g_appProfile) {
    const char* overridePath = std::getenv("VIGIL_PROFILE");
    wxString path = overridePath && *overridePath ? wxString::FromUTF8(overridePath)
                                                  : Profile::DefaultPath("TARVO", "VigilClient");
    g_appProfile = std::make_unique<Profile>(path);
  }
  return *g_appProfile;
}

void OpenAppProfile(const wxString& path) {
  std::lock_guard<std::mutex> lock(g_appProfileMutex);
  // The Profile held before is destroyed here, so a reference taken from AppProfile earlier must
  // not be used after this call.
  g_appProfile = std::make_unique<Profile>(path);
  // Counted as a change, so that code comparing ProfileChangeCount notices that the settings now
  // come from another file.
  ++g_profileChanges;
}

}  // namespace vigil
