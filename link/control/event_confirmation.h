#pragma once
// Which acknowledgements a live event asks for: an alarm event the alarm confirmation
// when "Settings"/"AlarmConfirm" is set, an error event the error confirmation when
// "Settings"/"ErrorConfirm" is set; an event that is both gets the alarm one first.
#include <vector>

namespace vigil {

class Profile;

enum class ConfirmationKind { Alarm, Error };

struct ConfirmationSettings {
  bool alarm = false;
  bool error = false;
};

// The two profile values (default off).
ConfirmationSettings ReadConfirmationSettings(const Profile& profile);

std::vector<ConfirmationKind> ConfirmationsFor(bool isAlarm, bool isError,
                                               const ConfirmationSettings& settings);

}  // namespace vigil
