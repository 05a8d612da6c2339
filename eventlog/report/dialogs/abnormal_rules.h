#pragma once
// The abnormal-event rules as the rules dialog edits them (section "Settings"): which
// event kinds count as abnormal, the longest time between an entry and the next exit of
// a user within the monitored period, and four windows with their prompts. The event
// document reads the same keys with its report options.
#include <wx/string.h>

#include <array>

namespace vigil {

class Profile;

// The longest interval that can be set, in minutes (a day).
constexpr int kMaxAbnormalInterval = 1440;

struct AbnormalRules {
  int EventChkInvalidCard = 0, EventChkExpiry = 0, EventChkOpenTooLong = 0, EventChkForceOpen = 0;
  int EventChkFpError = 0, EventChkOffLine = 0, EventChkInterval = 0;
  int EventInterval = 0;  // minutes, 0 to kMaxAbnormalInterval
  wxString EventIntervalPrompt;
  int EventInterStr = 480, EventInterEnd = 1200;  // minutes after midnight
  std::array<int, 4> EventChkZone{};
  std::array<int, 4> EventZoneStr{}, EventZoneEnd{};  // minutes after midnight
  std::array<wxString, 4> EventPrompt;
};

AbnormalRules LoadAbnormalRules(const Profile& profile);
// False when a key could not be written.
bool SaveAbnormalRules(Profile& profile, const AbnormalRules& rules);

}  // namespace vigil
