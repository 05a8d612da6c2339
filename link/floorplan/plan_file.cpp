/*
 * Reads a plan file into a PlanContent and writes one back. The first 128 bytes decide the form:
 * with the magic, ReadPlanFile decodes the header and then record after record; otherwise it hands
 * the whole file to ReadPlanArchive. WritePlanFile builds the complete file in memory and passes
 * it to ReplaceFileContent in one call.
 */
#include "link/floorplan/plan_file.h"

#include "datastore/files/record_file.h"
#include "link/floorplan/le_bytes.h"
#include "link/floorplan/plan_archive.h"

#include <cerrno>
#include <cstdio>

namespace vigil {

using namespace plan_bytes;

namespace {

// Far more than a plan of the older form holds (its objects take about a hundred bytes).
constexpr size_t kMostArchiveBytes = 64u << 20;

}  // namespace

PlanReadResult ReadPlanFile(const wxString& path, PlanContent& content) {
  content.objects.clear();
  PlanReadResult result;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.utf8_str(), "rb"), &std::fclose);
  if (!file) return {PlanReadStatus::CannotOpen, 0, errno};
  uint8_t header[kPlanHeaderSize];
  if (std::fread(header, 1, sizeof header, file.get()) != sizeof header ||
      Get16(header) != kPlanFileMagic) {
    // The older form: the whole file is the archive.
    std::vector<uint8_t> bytes;
    // The header read has moved the position, while the archive starts at byte 0.
    if (!std::ferror(file.get()) && std::fseek(file.get(), 0, SEEK_SET) == 0) {
      uint8_t buffer[65536];
      for (size_t n; bytes.size() <= kMostArchiveBytes && (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    if (std::ferror(file.get())) return {PlanReadStatus::CannotOpen, 0, EIO};
    // The loop above also ends on passing the limit, so the size is tested again: a partly loaded
    // file is not parsed and counts as OtherForm.
    const bool older = bytes.size() <= kMostArchiveBytes && ReadPlanArchive(bytes, content);
    result.status = older ? PlanReadStatus::OlderForm : PlanReadStatus::OtherForm;
    result.announced = content.objects.size();
    return result;
  }
  result.announced = Get16(header + 2);
  content.picture = GetText(header + 4, kPlanPictureChars);
  PopIORecord record;
  for (size_t i = 0; i < result.announced; ++i) {
    // A partial last record is dropped; `announced` keeps the header's count, so a caller can tell
    // how many objects are lacking.
    if (std::fread(record.data(), 1, record.size(), file.get()) != record.size()) {
      result.status = PlanReadStatus::Incomplete;
      break;
    }
    auto object = std::make_unique<CPopIORec>();
    object->FromRecord(record);
    content.objects.push_back(std::move(object));
  }
  return result;
}

int WritePlanFile(const wxString& path, PlanContent& content) {
  // The header holds the count in 16 bits: 65536 objects would be stored as 0.
  if (content.objects.size() > 0xFFFF) return EOVERFLOW;
  content.picture = FittedText(content.picture, kPlanPictureChars);
  std::vector<uint8_t> bytes(kPlanHeaderSize + content.objects.size() * kPopIORecordSize, 0);
  Put16(bytes.data(), kPlanFileMagic);
  Put16(bytes.data() + 2, static_cast<uint16_t>(content.objects.size()));
  PutText(bytes.data() + 4, kPlanPictureChars, content.picture);
  PopIORecord record;
  uint8_t* at = bytes.data() + kPlanHeaderSize;
  for (const auto& object : content.objects) {
    object->ToRecord(record);
    std::copy(record.begin(), record.end(), at);
    at += record.size();
  }
  return ReplaceFileContent(path, bytes.data(), bytes.size());
}

}  // namespace vigil
