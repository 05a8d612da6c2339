#include "platform/profile.h"
#include "shell/settings/attendance_settings.h"
#include "shell/shell_globals.h"
#include "shell/settings/startup_config.h"
#include "shell/frame/window_placement.h"
#include "shell_fixture.h"

namespace vigil {
namespace {

class StartupSettings : public test::ShellFolders {};

TEST_F(StartupSettings, DataFolderGetsItsSeparatorAndTheDefaultFiles) {
  Profile& profile = AppProfile();
  profile.WriteProfileString("Files", "Path", "/srv/vigil");
  wxString folder;
  ASSERT_TRUE(PrepareDataFolder(profile, folder));
  EXPECT_EQ(folder, "/srv/vigil/");
  EXPECT_EQ(profile.GetProfileString("Files", "Path"), "/srv/vigil/");
  EXPECT_EQ(profile.GetProfileString("Files", "UserCards"), "/srv/vigil/Default.usr");
  EXPECT_EQ(profile.GetProfileString("Files", "PopGra"), "/srv/vigil/PopGra/");

  // Values already set stay.
  profile.WriteProfileString("Files", "UserCards", "/other/Users.usr");
  ASSERT_TRUE(PrepareDataFolder(profile, folder));
  EXPECT_EQ(profile.GetProfileString("Files", "UserCards"), "/other/Users.usr");

  profile.WriteProfileString("Files", "Path", "");
  EXPECT_FALSE(PrepareDataFolder(profile, folder));
}

TEST(LoginWords, FirstTwoBlankSeparatedWords) {
  struct Case {
    std::vector<wxString> args;
    const char* user;
    const char* password;
  };
  const Case cases[] = {
      {{}, "", ""},
      {{"plume"}, "plume", ""},
      {{"plume", "secret"}, "plume", "secret"},
      {{"plume", "secret", "extra"}, "plume", "secret"},
      {{"plume secret"}, "plume", "secret"},
      {{"  plume", "", "secret  "}, "plume", "secret"},
  };
  for (const auto& c : cases) {
    const LoginWords words = ParseLoginWords(c.args);
    EXPECT_EQ(words.user, c.user);
    EXPECT_EQ(words.password, c.password);
  }
}

TEST_F(StartupSettings, AlarmSettingsAndTheLogoutCountdown) {
  LoadAlarmSettings();
  EXPECT_EQ(g_alarmConfirm, 0);
  EXPECT_EQ(g_waitHiding, 30);
  EXPECT_EQ(g_autoLogoutTicks, 150);
  AppProfile().WriteProfileInt("Settings", "AlarmConfirm", 1);
  AppProfile().WriteProfileInt("Settings", "AutoHiding", 1);
  AppProfile().WriteProfileInt("Settings", "WaitHiding", 12);
  LoadAlarmSettings();
  EXPECT_EQ(g_alarmConfirm, 1);
  EXPECT_EQ(g_autoHiding, 1);
  EXPECT_EQ(g_autoLogoutTicks, 60);
}

TEST_F(StartupSettings, AttendanceSettingsDefaultsAndStoredValues) {
  Profile& profile = AppProfile();
  AttendanceSettings s;
  s.punchSymbols[2] = "stale";
  LoadAttendanceSettings(profile, s);
  EXPECT_EQ(s.yearStr, 2000);
  EXPECT_EQ(s.dayEnd, 31);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s.punchSymbols[i], wxString::Format("%d", i + 1));
  EXPECT_EQ(s.weekTable, "7123456");
  EXPECT_EQ(s.fileName, "ADEF.TXT");
  EXPECT_EQ(s.symbol, "\"");
  EXPECT_EQ(s.recordOrder[9], 6);
  EXPECT_EQ(s.autoTextTimeRep, 30);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(s.selHdgCtl[i], i <= 8 ? 1 : 0) << i;
  EXPECT_EQ(s.lunchStop[5], 1410);
  EXPECT_EQ(s.fixFileLength64, 0);

  profile.WriteProfileString("Settings", "ATT_DUTYOFF", "OUT");
  profile.WriteProfileString("Settings", "ATT_WEEKTBL", "");
  profile.WriteProfileInt("Settings", "ATT_SEL_HDGCTL", 0);
  profile.WriteProfileInt("Settings", "ATT_SEL_HDGCTL12", 1);
  profile.WriteProfileInt("Settings", "ATT_SEL_READER", 4);
  profile.WriteProfileInt("Settings", "LUNCHSTART3", 725);
  profile.WriteProfileString("Settings", "AttFixFileLength64", "-5000000000");
  LoadAttendanceSettings(profile, s);
  EXPECT_EQ(s.punchSymbols[1], "OUT");
  EXPECT_EQ(s.weekTable, "7123456");
  EXPECT_EQ(s.selHdgCtl[0], 0);
  EXPECT_EQ(s.selHdgCtl[12], 1);
  EXPECT_EQ(s.selReader[0], 4);
  EXPECT_EQ(s.lunchStart[2], 725);
  EXPECT_EQ(s.fixFileLength64, -5000000000LL);
}

TEST(StartupFailureTexts, NumberedTextsCarryTheirNumbers) {
  const std::pair<StartupFailure, const char*> cases[] = {
      {StartupFailure::kMemory, "(0x07)"},      {StartupFailure::kServerLink, "(0x08)."},
      {StartupFailure::kNetworkTable, "(0x09)"}, {StartupFailure::kDataFiles, "(0x10)."},
      {StartupFailure::kMainFrame, "(0x17)"},
  };
  for (const auto& [failure, number] : cases)
    EXPECT_TRUE(StartupFailureText(failure, "/home/op/.config/TARVO/VigilClient.conf").Contains(number))
        << number;
}

// The texts that send the operator to the server address name the file that holds it.
TEST(StartupFailureTexts, ServerAddressTextsNameTheSettingsFile) {
  const wxString file = "/home/op/.config/TARVO/VigilClient.conf";
  for (StartupFailure failure : {StartupFailure::kServerLink, StartupFailure::kNetworkTable}) {
    const wxString text = StartupFailureText(failure, file);
    EXPECT_TRUE(text.Contains("'" + file + "'")) << text;
    EXPECT_TRUE(text.Contains("[VigilServer]")) << text;
    EXPECT_FALSE(text.Contains("HKEY")) << text;
    EXPECT_FALSE(text.Contains("registry")) << text;
  }
  EXPECT_EQ(MissingSettingText("Files", "Path", file),
            "The key Path of section [Files] is missing or empty in the settings file '" + file + "'.");
}

TEST(WindowPlacementText, ExactlyTenNumbers) {
  WindowPlacement p;
  ASSERT_TRUE(ParseWindowPlacement("2,3,-1,-1,-8,-30,10,20,1034,788", p));
  EXPECT_EQ(p.flags, 2u);
  EXPECT_EQ(p.showCmd, 3u);
  EXPECT_EQ(p.maxX, -8);
  EXPECT_EQ(p.bottom, 788);
  EXPECT_EQ(FormatWindowPlacement(p), "2,3,-1,-1,-8,-30,10,20,1034,788");

  const WindowPlacement before = p;
  for (const char* bad : {"", "1,2,3,4,5,6,7,8,9", "1,2,3,4,5,6,7,8,9,10,11", "1,2,3,4,x,6,7,8,9,10",
                          "1,2,3,4,5,,7,8,9,10", "-1,1,0,0,0,0,0,0,0,0"}) {
    EXPECT_FALSE(ParseWindowPlacement(bad, p)) << bad;
    EXPECT_EQ(FormatWindowPlacement(p), FormatWindowPlacement(before)) << bad;
  }
}

}  // namespace
}  // namespace vigil
