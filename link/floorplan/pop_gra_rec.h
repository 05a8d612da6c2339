#pragma once
// The pop-up picture table "PopGraphics.tbl" of the picture folder: rules that name the
// floor plan to bring up when a live event of a point arrives (area, node, point number,
// a mask of event classes, the plan file). 2500 entries of 140 bytes after a u32 count,
// 350,004 bytes; the older table forms are converted when loaded.
#include <wx/string.h>

#include <array>
#include <cstdint>

namespace vigil {

constexpr int kPopGraEntries = 2500;
constexpr size_t kPopGraEntrySize = 140;
constexpr size_t kPopGraFileSize = 4 + kPopGraEntries * kPopGraEntrySize;

struct PopGraEntry {
  uint8_t area = 0;
  uint8_t node = 0;
  uint16_t eventType = 0;
  int16_t value = 0;
  int32_t point = 0;
  uint32_t mask = 0;
  wxString plan;  // at most 61 characters
};

class CPopGraRec {
 public:
  virtual ~CPopGraRec() = default;

  // Loads `pictureFolder` + "PopGraphics.tbl", converting an older form and creating a
  // missing one (both rewritten as 350,004 bytes). A file of no known length is kept
  // aside as ".bad" before an empty table replaces it. False, after a message, when the
  // file cannot be read or written; the table is then empty.
  bool Load(const wxString& pictureFolder);
  // Writes the whole table; false after a message when it cannot be written.
  bool Save();
  // At the program's end: writes the table when it changed since it was loaded or
  // saved. 0, or the errno of a write that failed; nothing is shown, as no one may be
  // there to answer.
  int SaveChanges();

  // The plan of the first rule for the point whose mask shares a bit with `mask`; its
  // value goes to `value`. Empty (and `value` untouched) when no rule matches.
  wxString FindPicture(int area, int node, int32_t point, uint32_t mask, int16_t* value) const;
  PopGraEntry GetEntry(int index) const;
  // Appends at `index` (the count); false when the table is full.
  bool AddEntry(int index, const PopGraEntry& entry);
  void UpdateEntry(int index, const PopGraEntry& entry);
  // Removes entry `index`, moving the later ones down; false when the table is empty.
  bool DeleteEntry(int index);

  int Count() const { return m_nCount; }
  bool IsDirty() const { return m_bDirty; }
  wxString Path() const { return m_strFolder + m_strFileName; }

 private:
  // Writes the whole table (making the picture folder of a new installation): 0, or the
  // errno, with the path that failed in `failed`.
  int Write(wxString& failed);

  int m_nCount = 0;
  std::array<PopGraEntry, kPopGraEntries> m_entries;
  wxString m_strFolder;
  const wxString m_strFileName = "PopGraphics.tbl";
  bool m_bDirty = false;
};

// The program's table.
extern CPopGraRec g_popGraRec;

}  // namespace vigil
