#pragma once
// The downloads to one controller besides the cards: the clock, the access time zones,
// the area door groups, the holidays, and the users' aliases with their start or
// validity dates. Each returns 1 when it went through (or the family takes none), 0
// when the operator cancelled a prompt or the data to send could not be read.
#include <cstdint>

#include "link/download/download_context.h"

namespace vigil {

int DownloadTime(const DownloadContext& context, int area, uint8_t node);
int DownloadTimeZones(const DownloadContext& context, int area, uint8_t node);
int DownloadDoorGroups(const DownloadContext& context, int area, uint8_t node);
int DownloadHolidays(const DownloadContext& context, int area, uint8_t node);
int DownloadAliasAndStartDate(const DownloadContext& context, int area, uint8_t node,
                              uint32_t capacity, uint32_t firstUser, uint32_t lastUser);

}  // namespace vigil
