#pragma once
// The program's settings: sections of named string, integer and binary values, kept in
// a text file (default ~/.config/<company>/<application>.conf; the environment variable
// VIGIL_PROFILE names another file, as tests do). Every write is saved at once, through
// a temporary file, so that a failed save (a full disk, say) leaves the old file as it
// was. A failed save is shown once, with the file's name and the system's reason; the
// saves that fail after it are not shown again until one succeeds. An empty key names
// the section's unnamed value, as a registry key's default value.
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class wxFileConfig;

namespace vigil {

class Profile {
 public:
  // The file that holds the settings of company `company` and application `app`.
  static wxString DefaultPath(const wxString& company, const wxString& app);

  explicit Profile(const wxString& path);
  ~Profile();
  Profile(const Profile&) = delete;
  Profile& operator=(const Profile&) = delete;

  const wxString& Path() const { return m_path; }

  wxString GetProfileString(const wxString& section, const wxString& key,
                            const wxString& defaultValue = wxString()) const;
  bool WriteProfileString(const wxString& section, const wxString& key, const wxString& value);

  int GetProfileInt(const wxString& section, const wxString& key, int defaultValue) const;
  bool WriteProfileInt(const wxString& section, const wxString& key, int value);

  // Binary values: false when the key is missing or does not hold a binary value.
  bool GetProfileBinary(const wxString& section, const wxString& key,
                        std::vector<uint8_t>& value) const;
  bool WriteProfileBinary(const wxString& section, const wxString& key, const void* data,
                          size_t size);

  bool HasEntry(const wxString& section, const wxString& key) const;
  bool DeleteEntry(const wxString& section, const wxString& key);

 private:
  // Writes the whole profile; 0, or the errno of the failure.
  int SaveLocked();
  // Saves what the caller changed under `lock`, releases the lock and shows a failure.
  bool Commit(std::unique_lock<std::mutex>& lock);

  wxString m_path;
  std::unique_ptr<wxFileConfig> m_config;
  mutable std::mutex m_mutex;
  bool m_failureShown = false;
};

// A count that moves on with every change of any profile's values and every profile
// opened: a caller that keeps a value taken from a profile reads it again only when the
// count has moved.
uint64_t ProfileChangeCount();

// The program-wide profile ("TARVO" / "VigilClient"), opened on first use.
Profile& AppProfile();
// Replaces the program-wide profile by one at `path` (tests, and a VIGIL_PROFILE change).
void OpenAppProfile(const wxString& path);

}  // namespace vigil
