/*
 * Matches an event's two flags against the two profile settings, where any non-zero value counts
 * as set, and lists the acknowledgements to ask for; the list is empty when no flag meets its
 * setting.
 */
#include "link/control/event_confirmation.h"

#include "platform/profile.h"

namespace vigil {

ConfirmationSettings ReadConfirmationSettings(const Profile& profile) {
  return {profile.GetProfileInt("Settings", "AlarmConfirm", 0) != 0,
          profile.GetProfileInt("Settings", "ErrorConfirm", 0) != 0};
}

std::vector<ConfirmationKind> ConfirmationsFor(bool isAlarm, bool isError,
                                               const ConfirmationSettings& settings) {
  std::vector<ConfirmationKind> kinds;
  if (isAlarm && settings.alarm) kinds.push_back(ConfirmationKind::Alarm);
  if (isError && settings.error) kinds.push_back(ConfirmationKind::Error);
  return kinds;
}

}  // namespace vigil
