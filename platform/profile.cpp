#include "platform/profile.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>

#include <sys/stat.h>

#include <cstdlib>

namespace vigil {
namespace {

wxString EntryPath(const wxString& section, const wxString& key) {
  return "/" + section + "/" + key;
}

std::mutex g_appProfileMutex;
std::unique_ptr<Profile> g_appProfile;

}  // namespace

wxString Profile::DefaultPath(const wxString& company, const wxString& app) {
  wxString base;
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
    wxMemoryInputStream empty("", 0);
    m_config = std::make_unique<wxFileConfig>(empty);
  }
  m_config->SetExpandEnvVars(false);
}

Profile::~Profile() = default;

bool Profile::Flush() {
  // Written to a temporary file first and renamed over the old one, owner-only.
  wxFileName target(m_path);
  wxString temp = m_path + ".tmp";
  {
    mode_t old = umask(0077);
    wxFFileOutputStream out(temp);
    umask(old);
    if (!out.IsOk() || !m_config->Save(out) || !out.Close()) {
      wxRemoveFile(temp);
      return false;
    }
  }
  return wxRenameFile(temp, m_path, true);
}

wxString Profile::GetProfileString(const wxString& section, const wxString& key,
                                   const wxString& defaultValue) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  wxString value;
  return m_config->Read(EntryPath(section, key), &value) ? value : defaultValue;
}

bool Profile::WriteProfileString(const wxString& section, const wxString& key,
                                 const wxString& value) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_config->Write(EntryPath(section, key), value) && Flush();
}

int Profile::GetProfileInt(const wxString& section, const wxString& key, int defaultValue) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  wxString text;
  if (!m_config->Read(EntryPath(section, key), &text)) return defaultValue;
  long value = 0;
  return text.ToLong(&value) ? static_cast<int>(value) : defaultValue;
}

bool Profile::WriteProfileInt(const wxString& section, const wxString& key, int value) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_config->Write(EntryPath(section, key), wxString::Format("%d", value)) && Flush();
}

bool Profile::GetProfileBinary(const wxString& section, const wxString& key,
                               std::vector<uint8_t>& value) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  wxMemoryBuffer buffer;
  if (!m_config->HasEntry(EntryPath(section, key)) ||
      !m_config->Read(EntryPath(section, key), &buffer))
    return false;
  const auto* data = static_cast<const uint8_t*>(buffer.GetData());
  value.assign(data, data + buffer.GetDataLen());
  return true;
}

bool Profile::WriteProfileBinary(const wxString& section, const wxString& key, const void* data,
                                 size_t size) {
  std::lock_guard<std::mutex> lock(m_mutex);
  wxMemoryBuffer buffer;
  buffer.AppendData(data, size);
  return m_config->Write(EntryPath(section, key), buffer) && Flush();
}

bool Profile::HasEntry(const wxString& section, const wxString& key) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_config->HasEntry(EntryPath(section, key));
}

bool Profile::DeleteEntry(const wxString& section, const wxString& key) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_config->DeleteEntry(EntryPath(section, key), false) && Flush();
}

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
  g_appProfile = std::make_unique<Profile>(path);
}

}  // namespace vigil
