/*
 * Keeps the pop-up rules in a fixed array and mirrors it to one table file. Load accepts the
 * current length or one of four older lengths, converts an older form and writes it back at once.
 * Edits change only the array and set m_bDirty; Save writes regardless of that flag, while
 * SaveChanges writes only when it is set. Both go through Write, which clears the flag after a
 * successful replacement. Load has to come first, since it sets the folder that Path uses.
 */
#include "link/floorplan/pop_gra_rec.h"

#include "datastore/files/file_reset.h"
#include "datastore/files/record_file.h"
#include "link/floorplan/le_bytes.h"
#include "platform/system_error.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

namespace vigil {

using namespace plan_bytes;

CPopGraRec g_popGraRec;

namespace {

// Characters take two bytes each: 16 + 62 * 2 = 140, the entry size.
constexpr size_t kPlanChars = 62;
constexpr size_t kOldPlanChars = 42;  // 41 characters and the zero

// The older table forms: entries, entry size, and where their fields lie.
struct OldForm {
  // The file length alone identifies a form, and each is a 4-byte count plus the entries: 4 + 500
  // * 96 = 48004.
  size_t fileSize;
  int entries;
  size_t entrySize;
  bool narrow;  // the 92-byte form: node at byte 1, u16 point at 2, mask at 4, name at 8
};
constexpr OldForm kOldForms[] = {
    {48004, 500, 96, false},
    {92004, 1000, 92, true},
    {240004, 2500, 96, false},
    {250004, 2500, 100, false},
};

PopGraEntry LoadEntry(const uint8_t* p) {
  PopGraEntry e;
  e.area = p[0];
  e.node = p[1];
  e.eventType = Get16(p + 2);
  // The cast restores the sign: stored 0xFFFF becomes -1.
  e.value = static_cast<int16_t>(Get16(p + 4));
  e.point = static_cast<int32_t>(Get32(p + 8));
  e.mask = Get32(p + 12);
  e.plan = GetText(p + 16, kPlanChars);
  return e;
}

// Bytes 6 and 7 are not written, so the caller must pass a zeroed buffer for them to be 0.
void StoreEntry(uint8_t* p, const PopGraEntry& e) {
  p[0] = e.area;
  p[1] = e.node;
  Put16(p + 2, e.eventType);
  Put16(p + 4, static_cast<uint16_t>(e.value));
  Put32(p + 8, static_cast<uint32_t>(e.point));
  Put32(p + 12, e.mask);
  PutText(p + 16, kPlanChars, e.plan);
}

// An entry of an older form; area, value and reserved bytes become 0. The plan name
// follows the fixed fields and is taken with at most 41 characters.
PopGraEntry ConvertEntry(const uint8_t* p, const OldForm& form) {
  // Starts from the defaults, so fields an older form lacks stay 0; in the narrow form that
  // includes the event type.
  PopGraEntry e;
  if (form.narrow) {
    e.node = p[1];
    e.point = Get16(p + 2);
    e.mask = Get32(p + 4);
    e.plan = FittedText(GetText(p + 8, kOldPlanChars), kOldPlanChars);
  } else {
    e.node = p[0];
    e.eventType = Get16(p + 2);
    e.point = static_cast<int32_t>(Get32(p + 4));
    e.mask = Get32(p + 8);
    e.plan = FittedText(GetText(p + 12, kOldPlanChars), kOldPlanChars);
  }
  return e;
}

bool ReadWholeFile(const wxString& path, std::vector<uint8_t>& bytes, int& error) {
  bytes.clear();
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.utf8_str(), "rb"), &std::fclose);
  if (!file) {
    error = errno;
    return error == ENOENT;  // a missing table is an empty one
  }
  uint8_t buffer[65536];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) {
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  // fread returns 0 both at the end and on an error, so ferror has to tell them apart; otherwise a
  // partly read table would pass as a whole one.
  error = std::ferror(file.get()) ? EIO : 0;
  return error == 0;
}

}  // namespace

bool CPopGraRec::Load(const wxString& pictureFolder) {
  m_strFolder = pictureFolder;
  m_nCount = 0;
  // The table is emptied before the file is read, so a failed read cannot leave the entries of an
  // earlier folder.
  m_entries.fill({});
  m_bDirty = false;
  std::vector<uint8_t> bytes;
  int error = 0;
  if (!ReadWholeFile(Path(), bytes, error)) {
    ShowSystemErrorMessage(error, Path());
    return false;
  }
  if (bytes.size() == kPopGraFileSize) {
    // The stored count is capped at the array size, so that loops up to m_nCount stay inside
    // m_entries even with a damaged count.
    m_nCount = static_cast<int>(std::min<uint32_t>(Get32(bytes.data()), kPopGraEntries));
    // Slots beyond the count are loaded too, because Write stores all 2500 and their content would
    // otherwise be lost.
    for (int i = 0; i < kPopGraEntries; ++i) {
      m_entries[size_t(i)] = LoadEntry(bytes.data() + 4 + size_t(i) * kPopGraEntrySize);
    }
    return true;
  }
  const auto form = std::find_if(std::begin(kOldForms), std::end(kOldForms),
                                 [&](const OldForm& f) { return f.fileSize == bytes.size(); });
  if (form != std::end(kOldForms)) {
    m_nCount = static_cast<int>(std::min<uint32_t>(Get32(bytes.data()), uint32_t(form->entries)));
    for (int i = 0; i < m_nCount; ++i) {
      m_entries[size_t(i)] = ConvertEntry(bytes.data() + 4 + size_t(i) * form->entrySize, *form);
    }
  } else if (!bytes.empty()) {
    // No known length: kept aside and named, then the empty table.
    wxString failed;
    // The reset callback writes the table as it stands, which is the empty one prepared above.
    return KeepAsideAndReset(Path(), int64_t(bytes.size()),
                             {kPopGraFileSize, "the picture table starts empty", [&] { return Write(failed); }});
  }
  // Reached after a conversion and for a missing or zero-length file; either way the file gets the
  // current form.
  return Save();
}

int CPopGraRec::Write(wxString& failed) {
  // The picture folder of a new installation is made with its first table.
  if (!m_strFolder.empty() && !wxDirExists(m_strFolder) && !wxFileName::Mkdir(m_strFolder, 0755, wxPATH_MKDIR_FULL)) {
    failed = m_strFolder;
    // EIO stands in when errno is 0, as a return of 0 would mean success to the callers.
    return errno != 0 ? errno : EIO;
  }
  std::vector<uint8_t> bytes(kPopGraFileSize, 0);
  Put32(bytes.data(), static_cast<uint32_t>(m_nCount));
  for (int i = 0; i < kPopGraEntries; ++i) {
    StoreEntry(bytes.data() + 4 + size_t(i) * kPopGraEntrySize, m_entries[size_t(i)]);
  }
  if (const int error = ReplaceFileContent(Path(), bytes.data(), bytes.size()); error != 0) {
    failed = Path();
    return error;
  }
  // Cleared only here, so after a failed write the table stays dirty and SaveChanges tries again.
  m_bDirty = false;
  return 0;
}

bool CPopGraRec::Save() {
  wxString failed;
  const int error = Write(failed);
  if (error != 0) ShowSystemErrorMessage(error, failed);
  return error == 0;
}

int CPopGraRec::SaveChanges() {
  if (!m_bDirty) return 0;
  wxString failed;
  return Write(failed);
}

wxString CPopGraRec::FindPicture(int area, int node, int32_t point, uint32_t mask,
                                 int16_t* value) const {
  for (int i = 0; i < m_nCount; ++i) {
    const PopGraEntry& e = m_entries[size_t(i)];
    // Area and node are compared as bytes. Rules are tried in table order, so the earlier of two
    // matching ones wins, and a rule with mask 0 never matches.
    if (e.area == uint8_t(area) && e.node == uint8_t(node) && e.point == point && (e.mask & mask)) {
      if (value) *value = e.value;
      return e.plan;
    }
  }
  return {};
}

PopGraEntry CPopGraRec::GetEntry(int index) const {
  if (index < 0 || index >= kPopGraEntries) return {};
  return m_entries[size_t(index)];
}

bool CPopGraRec::AddEntry(int index, const PopGraEntry& entry) {
  if (m_nCount >= kPopGraEntries || index < 0 || index > m_nCount) return false;
  m_entries[size_t(index)] = entry;
  ++m_nCount;
  m_bDirty = true;
  return true;
}

// Accepts any of the 2500 slots and leaves m_nCount alone; a rule stored beyond the count is not
// found by FindPicture.
void CPopGraRec::UpdateEntry(int index, const PopGraEntry& entry) {
  if (index < 0 || index >= kPopGraEntries) return;
  m_entries[size_t(index)] = entry;
  m_bDirty = true;
}

bool CPopGraRec::DeleteEntry(int index) {
  if (m_nCount == 0 || index < 0 || index >= m_nCount) return false;
  // With 5 entries, deleting index 1 moves entries 2 to 4 down to 1 to 3 and clears slot 4. The
  // clearing matters because Write stores unused slots as well.
  std::move(m_entries.begin() + index + 1, m_entries.begin() + m_nCount, m_entries.begin() + index);
  --m_nCount;
  m_entries[size_t(m_nCount)] = {};
  m_bDirty = true;
  return true;
}

}  // namespace vigil
