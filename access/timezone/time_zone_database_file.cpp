/*
 * Converts the zone table to and from a fixed 1920-byte image and keeps that image as a file.
 * Saving builds the whole image first and replaces the file's content with it. Loading goes by the
 * file's length: a full image is decoded, an empty file is filled with a zeroed image, and other
 * lengths are reported as errors.
 */
#include "access/timezone/time_zone_database_file.h"

#include "datastore/files/record_file.h"
#include "platform/system_error.h"

#include <array>
#include <cstring>

namespace vigil {

// The length is the loader's only test of a file's format, so a changed size must not slip in
// unnoticed.
static_assert(kTimeZoneDatabaseBytes == 1920);

namespace {

using ZoneBytes = std::array<uint8_t, kTimeZoneDatabaseBytes>;

// Each time is stored low byte first, whatever the machine's byte order: day 1, k 0 goes to bytes
// 6 and 7 of its record, and 480 minutes (0x01E0) becomes E0 01.
ZoneBytes ToBytes(const TimeZoneTable& zones) {
  ZoneBytes bytes{};
  for (int z = 0; z < kTimeZoneCount; ++z) {
    uint8_t* out = bytes.data() + size_t(z) * sizeof(TimeZoneRecord);
    out[0] = zones[z].linkHoliday;
    out[1] = zones[z].level;
    for (int d = 0; d < 7; ++d) {
      for (int k = 0; k < 2; ++k) {
        const uint16_t minutes = zones[z].day[d][k];
        out[2 + 4 * d + 2 * k] = uint8_t(minutes);
        out[3 + 4 * d + 2 * k] = uint8_t(minutes >> 8);
      }
    }
  }
  return bytes;
}

void FromBytes(const ZoneBytes& bytes, TimeZoneTable& zones) {
  for (int z = 0; z < kTimeZoneCount; ++z) {
    const uint8_t* in = bytes.data() + size_t(z) * sizeof(TimeZoneRecord);
    zones[z].linkHoliday = in[0];
    zones[z].level = in[1];
    for (int d = 0; d < 7; ++d)
      for (int k = 0; k < 2; ++k)
        zones[z].day[d][k] = uint16_t(in[2 + 4 * d + 2 * k] | (in[3 + 4 * d + 2 * k] << 8));
  }
}

// Returns false so that callers can report and leave in one statement.
bool Failed(const wxString& path, int err, TextFormError& error) {
  error.Set(0, wxString::Format("%s: %s", path, SystemErrorText(err)));
  return false;
}

}  // namespace

bool SaveTimeZoneDatabase(const TimeZoneTable& zones, const wxString& path, TextFormError& error) {
  const ZoneBytes bytes = ToBytes(zones);
  if (const int failed = ReplaceFileContent(path, bytes.data(), bytes.size())) return Failed(path, failed, error);
  return true;
}

bool LoadTimeZoneDatabase(const wxString& path, TimeZoneTable& zones, TextFormError& error) {
  // Cleared first, so every failure below leaves zeroed zones, not the caller's old ones.
  std::memset(zones, 0, sizeof zones);
  RecordFile file;
  if (!file.Open(path, RecordFile::kReadWriteCreate)) return Failed(path, file.Error(), error);
  const int64_t length = file.Length();
  if (length < 0) return Failed(path, file.Error(), error);
  ZoneBytes bytes{};
  if (length == int64_t(kTimeZoneDatabaseBytes)) {
    if (!file.ReadAt(0, bytes.data(), bytes.size())) return Failed(path, file.Error(), error);
    FromBytes(bytes, zones);
    return true;
  }
  if (length != 0) {
    // Another program's file, or a damaged one: shown as zeroed zones, never replaced.
    error.Set(0, wxString::Format("%s is not a zone database file (%lld bytes instead of %zu); it was not read.",
                                  path, static_cast<long long>(length), kTimeZoneDatabaseBytes));
    return false;
  }
  // Close is tested too, so an error that shows only on closing still fails the load.
  if (!file.WriteAt(0, bytes.data(), bytes.size()) || !file.Close()) return Failed(path, file.Error(), error);
  return true;
}

}  // namespace vigil
