// The profile keys that switch the event confirmations on, and which dialogs an event
// then asks for.
#include <gtest/gtest.h>

#include "link/control/event_confirmation.h"
#include "platform/profile.h"
#include "test_support.h"

namespace vigil::test {
namespace {

TEST(EventConfirmation, ProfileKeysSwitchEachDialogOn) {
  TempDir dir;
  Profile profile(wxString::FromUTF8(dir.File("profile.conf")));
  ConfirmationSettings settings = ReadConfirmationSettings(profile);
  EXPECT_FALSE(settings.alarm);
  EXPECT_FALSE(settings.error);
  profile.WriteProfileInt("Settings", "ErrorConfirm", 1);
  settings = ReadConfirmationSettings(profile);
  EXPECT_FALSE(settings.alarm);
  EXPECT_TRUE(settings.error);
  // With the alarm confirmation off, an alarm that is no error asks for nothing.
  EXPECT_TRUE(ConfirmationsFor(true, false, settings).empty());
  profile.WriteProfileInt("Settings", "AlarmConfirm", 1);
  settings = ReadConfirmationSettings(profile);
  EXPECT_EQ(ConfirmationsFor(true, true, settings),
            (std::vector<ConfirmationKind>{ConfirmationKind::Alarm, ConfirmationKind::Error}));
}

}  // namespace
}  // namespace vigil::test
