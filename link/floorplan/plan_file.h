#pragma once
// The floor-plan file ".pic": a 128-byte header (magic bytes 05 21, the object count,
// the background picture path in 62 UTF-16LE units) and one 348-byte record per object
// in drawing order. Written whole through a temporary file renamed over the old one,
// always in this form; files of the older form (plan_archive.h) are read too.
#include "link/floorplan/pop_io_rec.h"

#include <wx/string.h>

#include <memory>
#include <vector>

namespace vigil {

constexpr uint16_t kPlanFileMagic = 0x2105;
constexpr size_t kPlanHeaderSize = 128;
constexpr size_t kPlanPictureChars = 62;

struct PlanContent {
  wxString picture;
  std::vector<std::unique_ptr<CPopIORec>> objects;
};

enum class PlanReadStatus {
  Read,        // every announced object was read
  Incomplete,  // the file ends inside its records: the whole records before that were read
  OlderForm,   // no magic, or shorter than the header: read as a plan of the older form
  CannotOpen,  // `error` holds the errno
  OtherForm,   // neither form: not a plan file
};

struct PlanReadResult {
  PlanReadStatus status = PlanReadStatus::Read;
  size_t announced = 0;  // the header's object count
  int error = 0;
};

// Reads `path` into `content` (emptied first). The file is only read.
PlanReadResult ReadPlanFile(const wxString& path, PlanContent& content);
// Writes `content` as the whole of `path`. The picture path is cut to 61 characters
// and the objects' texts to their fields (the cuts stay in `content`). 0, or an errno
// (the old file is then unchanged).
int WritePlanFile(const wxString& path, PlanContent& content);

}  // namespace vigil
