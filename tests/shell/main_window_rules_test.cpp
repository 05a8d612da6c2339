/*
 * Checks the rules behind the main window without opening one: which commands an operator may run,
 * when a login is asked for, where notices are placed, and what is kept in the profile. The
 * command, notice and menu text tests pass values straight to a function and compare its answer.
 * The login tests drive the flow through callbacks and read its effects from the CLogin object,
 * from globals and from the day's event file. Those globals are shared by the whole program, so
 * the login fixture sets the ones it depends on before each test.
 */
#include "platform/profile.h"
#include "shell/frame/child_show_state.h"
#include "shell/frame/command_ids.h"
#include "shell/frame/command_rights.h"
#include "shell/frame/menu_tip_text.h"
#include "shell/login/login_flow.h"
#include "shell/operator_event.h"
#include "shell/frame/popup_placement.h"
#include "shell/shell_globals.h"
#include "shell/settings/storage_mode.h"
#include "beep_recorder.h"
#include "shell_fixture.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace vigil {
namespace {

// The four values repeat through the table, so byte i gets value i % 4. Byte 2 gets the third, 20,
// and byte 24 the first, 0, as does each byte whose index is a multiple of four.
struct DefaultAccess {
  uint8_t bytes[200];
  DefaultAccess() {
    for (int i = 0; i < 200; ++i) bytes[i] = "\x00\x0A\x14\x3F"[i % 4];
  }
};

// Every command of the main window's vocabulary, with its rule.
const int kCommands[] = {
    ID_SET_CARD_EDIT, ID_SET_TIME_ZONE, ID_SET_PROJECT, ID_SET_HOLIDAY, ID_SET_DOOR_GROUP,
    ID_SET_WORK_TIME, ID_SET_ACCESS_STATUS, ID_SET_DOWNLOAD, ID_FILE_ONE_DAY, ID_FILE_DAILY_REPORT,
    ID_FILE_MONTHLY_REPORT, ID_FILE_STATISTICS_REPORT, ID_VIEW_PARAMETERS, ID_SET_DOOR_NAME,
    ID_HELP_CHANGE_PASSWORD, ID_HELP_LOGIN_AGAIN, ID_SET_OPERATION_RIGHTS, ID_FILE_MULTI_DAY,
    ID_POPUP_PICTURE_TABLE, ID_FILE_SEARCH_REPORT, ID_SET_SALARY, ID_SET_PICTURES,
    ID_SET_READER_CONTROL, ID_FILE_SUPERVISION_REPORT, ID_SET_BACKUP, ID_FILE_INSURANCE_REPORT,
    ID_SET_CONTROLLER_NAMES, ID_SET_REPORT_TITLES, ID_VIEW_GUESTS, ID_SET_PARKING_TIME,
    ID_CONNECT_SERVER, ID_STOP_SCANNING, ID_SET_IO_NAMES, ID_SET_LIFT_FLOORS, ID_APP_EXIT_CMD,
    ID_RUN_PROGRAM, ID_PRINT, ID_REPORT_RECALCULATE, ID_REPORT_PREVIOUS, ID_REPORT_NEXT,
    ID_SET_MONITOR_FORMAT, ID_PLAN_START_ANIMATION,
    // Commands without a rule of the main window.
    ID_APP_ABOUT_CMD, ID_WEB_SITE, ID_FILE_NEW_PLAN, ID_FILE_OPEN_PLAN, ID_SET_SYSTEM_PARAMETERS,
    ID_HELP_FINDER_CMD, ID_HELP_CMD, ID_CONTEXT_HELP_CMD, ID_DEFAULT_HELP_CMD,
    ID_FILE_PRINT_SETUP_CMD,
};

// Enabled for every operator in file mode while logged in with no document window.
const std::vector<int> kAlwaysEnabled = {
    ID_VIEW_PARAMETERS, ID_HELP_CHANGE_PASSWORD, ID_HELP_LOGIN_AGAIN, ID_POPUP_PICTURE_TABLE,
    ID_SET_PICTURES, ID_SET_CONTROLLER_NAMES, ID_VIEW_GUESTS, ID_CONNECT_SERVER, ID_SET_IO_NAMES,
    ID_SET_LIFT_FLOORS, ID_RUN_PROGRAM, ID_APP_ABOUT_CMD, ID_WEB_SITE, ID_FILE_NEW_PLAN,
    ID_FILE_OPEN_PLAN, ID_SET_SYSTEM_PARAMETERS, ID_HELP_FINDER_CMD, ID_HELP_CMD, ID_CONTEXT_HELP_CMD,
    ID_DEFAULT_HELP_CMD, ID_FILE_PRINT_SETUP_CMD,
};
// Of the document windows' commands only printing, which plan and event windows both
// run, is the main window's to enable; the recalculation, a report's previous and next,
// the door report's set-up and a plan's animation are decided by the active window's
// view, and one that reaches the main window's rule has no view to run it.
const std::vector<int> kDocumentCommands = {ID_PRINT};

struct RightsCase {
  const char* name;
  // A bit mask, with the bits numbered as in kGuardedCommands: 0x04 is bit 2, the salary right.
  int rights;
  // The operator's level. It must reach the command's byte in the access table: against the 20 of
  // byte 2, level 19 is refused and level 20 passes.
  int level;
  int dbMode;
  bool loggedIn;
  // Adds printing alone; the other commands of the document windows stay off here even with every
  // right.
  bool documentActive;
  std::vector<int> enabled;  // besides kAlwaysEnabled
};

// The whole command x rights x level matrix against the default access table, where
// byte 2 (salary) is 20 and bytes 0, 4, 8 to 40 are 0.
TEST(CommandRights, EveryCommandForEachAccountWithTheDefaultTable) {
  // Rights and state are independent. 0x38 is bits 3, 4 and 5 and opens three commands without any
  // level, while 0xC0, bits 6 and 7, opens none. Database mode adds ID_STOP_SCANNING and being
  // logged out adds ID_APP_EXIT_CMD. The last case shows that being logged out does not itself
  // take rights away: they follow the current account, not the flag.
  const RightsCase cases[] = {
      {"access control, level 0", 0x01, 0, 0, true, false,
       {ID_SET_CARD_EDIT, ID_SET_TIME_ZONE, ID_SET_DOOR_GROUP, ID_SET_DOOR_NAME, ID_SET_HOLIDAY,
        ID_SET_DOWNLOAD, ID_SET_READER_CONTROL, ID_SET_ACCESS_STATUS, ID_FILE_ONE_DAY,
        ID_FILE_MULTI_DAY, ID_FILE_SEARCH_REPORT, ID_FILE_SUPERVISION_REPORT}},
      {"attendance, level 0", 0x02, 0, 0, true, false,
       {ID_SET_WORK_TIME, ID_FILE_DAILY_REPORT, ID_FILE_MONTHLY_REPORT, ID_FILE_STATISTICS_REPORT,
        ID_FILE_INSURANCE_REPORT, ID_SET_REPORT_TITLES}},
      {"salary, level 19", 0x04, 19, 0, true, false, {}},
      {"salary, level 20", 0x04, 20, 0, true, false, {ID_SET_SALARY}},
      {"backup, project, operation rights", 0x38, 0, 0, true, false,
       {ID_SET_BACKUP, ID_SET_PROJECT, ID_SET_OPERATION_RIGHTS}},
      {"edit logins and limited cards only", 0xC0, 63, 0, true, false, {}},
      {"no rights, level 63", 0x00, 63, 0, true, false, {}},
      {"no rights, database mode", 0x00, 0, 1, true, false, {ID_STOP_SCANNING}},
      {"no rights, logged out", 0x00, 0, 0, false, false, {ID_APP_EXIT_CMD}},
      {"no rights, a document window active", 0x00, 0, 0, true, true, kDocumentCommands},
      {"every right, level 63, a document window active", 0xFF, 63, 0, true, true,
       {ID_SET_CARD_EDIT, ID_SET_TIME_ZONE, ID_SET_DOOR_GROUP, ID_SET_DOOR_NAME, ID_SET_HOLIDAY,
        ID_SET_DOWNLOAD, ID_SET_READER_CONTROL, ID_SET_ACCESS_STATUS, ID_FILE_ONE_DAY,
        ID_FILE_MULTI_DAY, ID_FILE_SEARCH_REPORT, ID_FILE_SUPERVISION_REPORT, ID_SET_WORK_TIME,
        ID_FILE_DAILY_REPORT, ID_FILE_MONTHLY_REPORT, ID_FILE_STATISTICS_REPORT,
        ID_FILE_INSURANCE_REPORT, ID_SET_REPORT_TITLES, ID_SET_SALARY, ID_SET_BACKUP, ID_SET_PROJECT,
        ID_SET_OPERATION_RIGHTS, ID_PRINT}},
      {"every right, level 63, database mode, logged out", 0xFF, 63, 1, false, false,
       {ID_SET_CARD_EDIT, ID_SET_TIME_ZONE, ID_SET_DOOR_GROUP, ID_SET_DOOR_NAME, ID_SET_HOLIDAY,
        ID_SET_DOWNLOAD, ID_SET_READER_CONTROL, ID_SET_ACCESS_STATUS, ID_FILE_ONE_DAY,
        ID_FILE_MULTI_DAY, ID_FILE_SEARCH_REPORT, ID_FILE_SUPERVISION_REPORT, ID_SET_WORK_TIME,
        ID_FILE_DAILY_REPORT, ID_FILE_MONTHLY_REPORT, ID_FILE_STATISTICS_REPORT,
        ID_FILE_INSURANCE_REPORT, ID_SET_REPORT_TITLES, ID_SET_SALARY, ID_SET_BACKUP, ID_SET_PROJECT,
        ID_SET_OPERATION_RIGHTS, ID_STOP_SCANNING, ID_APP_EXIT_CMD}},
  };
  DefaultAccess access;
  for (const RightsCase& c : cases) {
    CLogin login;
    // The account written is number 0, and nothing here sets m_nCurUser, so the test counts on a
    // new CLogin having account 0 as its current one.
    login.SetAccount(0, "op", "op", c.level, c.rights);
    login.m_bLoggedIn = c.loggedIn ? 1 : 0;
    std::set<int> enabled(kAlwaysEnabled.begin(), kAlwaysEnabled.end());
    enabled.insert(c.enabled.begin(), c.enabled.end());
    // Goes through the whole vocabulary and not just the expected set, so a command that is open
    // by mistake fails too. ID_REPORT_NEXT, for one, is in no list and must be off in each case.
    for (int command : kCommands)
      EXPECT_EQ(IsCommandEnabled(command, login, access.bytes, c.dbMode, c.documentActive),
                enabled.count(command) == 1)
          << c.name << ": command " << command;
  }
}

// Each guarded command of the main window with its rights bit and the byte of the
// operation access table it tests (-1: the bit alone), as the command table gives them.
struct GuardedCommand {
  int command;
  int bit;
  int accessByte;
};
// Commands may share a byte, and a byte is not tied to one right: 36 serves the attendance reports
// of bit 1 and also ID_FILE_SEARCH_REPORT of bit 0. A new guarded command needs a row here and a
// place in kCommands to be covered by both tests.
constexpr GuardedCommand kGuardedCommands[] = {
    {ID_SET_CARD_EDIT, 0, 0},          {ID_SET_TIME_ZONE, 0, 8},
    {ID_SET_PROJECT, 4, -1},           {ID_SET_HOLIDAY, 0, 12},
    {ID_SET_DOOR_GROUP, 0, 4},         {ID_SET_WORK_TIME, 1, 16},
    {ID_SET_ACCESS_STATUS, 0, 0},      {ID_SET_DOWNLOAD, 0, 24},
    {ID_FILE_ONE_DAY, 0, 32},          {ID_FILE_DAILY_REPORT, 1, 36},
    {ID_FILE_MONTHLY_REPORT, 1, 36},   {ID_FILE_STATISTICS_REPORT, 1, 36},
    {ID_SET_DOOR_NAME, 0, 20},         {ID_SET_OPERATION_RIGHTS, 5, -1},
    {ID_FILE_MULTI_DAY, 0, 32},        {ID_FILE_SEARCH_REPORT, 0, 36},
    {ID_SET_SALARY, 2, 2},             {ID_SET_READER_CONTROL, 0, 40},
    {ID_FILE_SUPERVISION_REPORT, 0, 32}, {ID_SET_BACKUP, 3, -1},
    {ID_FILE_INSURANCE_REPORT, 1, 36}, {ID_SET_REPORT_TITLES, 1, 36},
};

// Every pairing on its own: the command's bit alone opens it, every other bit without
// it does not; a command's own access byte, and no other, decides its level.
TEST(CommandRights, EachCommandTestsItsOwnBitAndItsOwnAccessByte) {
  // Two extremes: with open, no byte asks for a level, so only the bit can refuse; with closed,
  // each byte asks for 63, so an operator of level 0 fails wherever a byte is tested.
  uint8_t open[200] = {};
  uint8_t closed[200];
  std::fill(std::begin(closed), std::end(closed), uint8_t(63));
  for (const GuardedCommand& g : kGuardedCommands) {
    CLogin login;
    login.m_bLoggedIn = 1;
    login.SetAccount(0, "op", "op", 63, 1 << g.bit);
    EXPECT_TRUE(IsCommandEnabled(g.command, login, open, 0, false))
        << "command " << g.command << " with bit " << g.bit << " alone";
    // All eight bits but the command's own: for bit 2 the mask is 0xFB. The level is 63 and the
    // table is open, so a refusal can only come from the missing bit.
    login.SetAccount(0, "op", "op", 63, 0xFF & ~(1 << g.bit));
    EXPECT_FALSE(IsCommandEnabled(g.command, login, open, 0, false))
        << "command " << g.command << " with every bit but " << g.bit;
    // A bit-alone command ignores the levels.
    login.SetAccount(0, "op", "op", 0, 1 << g.bit);
    // Only the rows with -1 may pass here: project, operation rights and backup.
    EXPECT_EQ(IsCommandEnabled(g.command, login, closed, 0, false), g.accessByte < 0)
        << "command " << g.command << " at level 0 where every byte asks for 63";
  }
  // One access byte above the operator's level at a time: exactly the commands that
  // test that byte are shut.
  for (int byte = 0; byte < 200; ++byte) {
    uint8_t levels[200] = {};
    // The operator has level 0 and every right, so the 1 in this byte is the only obstacle. At
    // byte 36 six commands shut; at byte 1, which no row names, none does. A row with -1 never
    // equals the index and stays open throughout.
    levels[byte] = 1;
    CLogin login;
    login.m_bLoggedIn = 1;
    login.SetAccount(0, "op", "op", 0, 0xFF);
    for (const GuardedCommand& g : kGuardedCommands)
      EXPECT_EQ(IsCommandEnabled(g.command, login, levels, 0, false), g.accessByte != byte)
          << "command " << g.command << " with access byte " << byte << " above the level";
  }
}

TEST(CommandRights, LevelsComeFromTheAccessTableAndRightsFromTheCurrentOperator) {
  DefaultAccess access;
  access.bytes[24] = 30;  // download
  CLogin login;
  // Level 29 is one short of the 30 that byte 24 now asks for, while card editing tests byte 0,
  // which is still 0. The level 30 below just reaches it.
  login.SetAccount(0, "op", "op", 29, 0x01);
  EXPECT_FALSE(IsCommandEnabled(ID_SET_DOWNLOAD, login, access.bytes, 0, false));
  EXPECT_TRUE(IsCommandEnabled(ID_SET_CARD_EDIT, login, access.bytes, 0, false));
  login.SetAccount(0, "op", "op", 30, 0x01);
  EXPECT_TRUE(IsCommandEnabled(ID_SET_DOWNLOAD, login, access.bytes, 0, false));
  // A login changes the rights at once; a logout (operator 0) takes them back.
  login.SetAccount(3, "pay", "pay", 20, 0x04);
  // Account 3 exists but is not yet the current one, so the rights of account 0, without the
  // salary bit, still decide.
  EXPECT_FALSE(IsCommandEnabled(ID_SET_SALARY, login, access.bytes, 0, false));
  login.m_nCurUser = 3;
  // Account 3 has the salary bit, and its level of 20 just meets byte 2.
  EXPECT_TRUE(IsCommandEnabled(ID_SET_SALARY, login, access.bytes, 0, false));
  login.m_nCurUser = 0;
  EXPECT_FALSE(IsCommandEnabled(ID_SET_SALARY, login, access.bytes, 0, false));
}

class LoginFlow : public test::ShellFolders {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    // The fixed clock decides the name of the day file: 3 February 2025 gives 20250203.msg, which
    // Codes() reads.
    m_login.SetClock([] { return wxDateTime(3, wxDateTime::Feb, 2025, 9, 5, 7); });
    m_login.SetAccount(0, "plume", "plume", 0, 1);
    m_login.SetAccount(1, "ketterwald", "ketterwald", 63, 0x7F);
    // These globals outlive a test, so each test has to start by putting them back.
    g_mainMinimized = 0;
    g_loggedOutByMinimize = 0;
    g_waitHiding = 30;
    // Plays the operator at the dialog: a yes makes account 1 current, a cancel changes nothing.
    // It leaves m_bLoggedIn alone, so where a test finds that flag set after the dialog, the flow
    // itself has set it.
    m_window.runLoginDialog = [this] {
      ++m_dialogs;
      if (m_dialogAnswer) m_login.m_nCurUser = 1;
      return m_dialogAnswer;
    };
    m_window.hideToTray = [this] { ++m_hides; };
  }
  // Event codes written to the day file, in order.
  std::vector<int> Codes() const {
    std::vector<int> codes;
    if (!std::filesystem::exists(Events("20250203.msg"))) return codes;
    const std::string day = test::ReadFileBytes(Events("20250203.msg"));
    // An event takes 100 bytes with its code in byte 1, so 300 bytes give the codes at 1, 101 and
    // 201. The bound leaves out an incomplete record at the end. The cast keeps codes above 127
    // from turning negative.
    for (size_t i = 0; i + 100 <= day.size(); i += 100) codes.push_back(static_cast<uint8_t>(day[i + 1]));
    return codes;
  }

  LoginFlowWindow m_window;
  bool m_dialogAnswer = true;
  int m_dialogs = 0;
  int m_hides = 0;
};

TEST_F(LoginFlow, CommandLineWordsLogInAtEveryShowing) {
  test::WriteFileBytes(Events("20250203.msg"), "");
  OnMainWindowShown(m_login, "ketterwald", "ketterwald", m_window);
  EXPECT_EQ(m_dialogs, 0);
  EXPECT_EQ(m_login.m_bLoggedIn, 1);
  EXPECT_EQ(m_login.m_nCurUser, 1);
  // Minimising logs out and marks both globals; the next showing takes the command line words
  // again and clears g_mainMinimized.
  OnMainWindowMinimized(m_login);
  EXPECT_EQ(m_login.m_bLoggedIn, 0);
  EXPECT_EQ(m_login.m_nCurUser, 0);
  EXPECT_EQ(g_mainMinimized, 1);
  EXPECT_EQ(g_loggedOutByMinimize, 1);
  OnMainWindowShown(m_login, "ketterwald", "ketterwald", m_window);
  EXPECT_EQ(m_dialogs, 0);
  EXPECT_EQ(g_mainMinimized, 0);
  // Code 20 stands for a login and 21 for a logout.
  EXPECT_EQ(Codes(), (std::vector<int>{20, 21, 20}));
  // The logout was written for the operator who was logged in.
  EXPECT_EQ(static_cast<uint8_t>(test::ReadFileBytes(Events("20250203.msg"))[196]), 1);
}

TEST_F(LoginFlow, WrongWordsShowTheDialog) {
  // Words that match no account are not an error of their own: the flow falls back to the dialog,
  // whose yes completes the login.
  OnMainWindowShown(m_login, "ketterwald", "wrong", m_window);
  EXPECT_EQ(m_dialogs, 1);
  EXPECT_EQ(m_login.m_bLoggedIn, 1);
  OnMainWindowShown(m_login, "", "", m_window);  // already logged in: nothing asked
  EXPECT_EQ(m_dialogs, 1);
}

TEST_F(LoginFlow, CancelledLoginHidesAndTheNextShowingAsksAgain) {
  m_dialogAnswer = false;
  OnMainWindowShown(m_login, "", "", m_window);
  // A cancel hides the window but is not a minimise: g_mainMinimized stays 0 and no event is
  // written.
  EXPECT_EQ(m_hides, 1);
  EXPECT_EQ(m_login.m_bLoggedIn, 0);
  EXPECT_EQ(g_mainMinimized, 0);
  EXPECT_TRUE(Codes().empty());
  m_dialogAnswer = true;
  OnMainWindowShown(m_login, "", "", m_window);
  EXPECT_EQ(m_dialogs, 2);
  EXPECT_EQ(Codes(), (std::vector<int>{20}));
}

TEST_F(LoginFlow, NoLoginAccountNeverAsksButOtherCaseDoes) {
  // The name of account 0 is what suppresses the dialog, here even after a minimise. It is
  // compared with regard to case, so the same letters in lower case bring the dialog back.
  m_login.SetAccount(0, "FreeRunDesk", "x", 0, 1);
  OnMainWindowShown(m_login, "", "", m_window);
  OnMainWindowMinimized(m_login);
  OnMainWindowShown(m_login, "", "", m_window);
  EXPECT_EQ(m_dialogs, 0);
  EXPECT_EQ(g_autoLogoutTicks, 150);
  m_login.SetAccount(0, "freerundesk", "x", 0, 1);
  OnMainWindowShown(m_login, "", "", m_window);
  EXPECT_EQ(m_dialogs, 1);
}

TEST_F(LoginFlow, LoginAgainLogsOutOnlyOthersThanAccountZero) {
  m_login.m_nCurUser = 0;
  m_login.m_bLoggedIn = 1;
  // Account 0 was current, so no logout is recorded, and the dialog's yes writes the single 20.
  LoginAgain(m_login, m_window);
  EXPECT_EQ(Codes(), (std::vector<int>{20}));
  EXPECT_EQ(m_login.m_nCurUser, 1);
  m_dialogAnswer = false;
  // Account 1 is logged out before the dialog opens. Cancelling does not bring it back: the 21 is
  // already written and account 0 stays current.
  LoginAgain(m_login, m_window);
  EXPECT_EQ(Codes(), (std::vector<int>{20, 21}));
  EXPECT_EQ(m_login.m_nCurUser, 0);
  // Logging in again is no logout of the program: the exit stays greyed.
  EXPECT_EQ(m_login.m_bLoggedIn, 1);
}

TEST(PopupPlacement, NoticesStackUpwardsAndReuseTheCorner) {
  const PopupPoint corner{1920, 1040};
  // A default point means that no notice has been dragged, so placing starts from the corner.
  const PopupPoint none;
  std::vector<PopupBox> visible;
  std::vector<PopupPoint> placed;
  for (int i = 0; i < 3; ++i) {
    // PlacePopup knows only the boxes it is handed, so each placed notice must join the list
    // before the next is asked for. The heights come out as 1040, 966 and 892.
    placed.push_back(PlacePopup(corner, none, kPopupWidth, kPopupHeight, visible));
    visible.push_back(PopupRect(placed.back(), kPopupWidth, kPopupHeight));
  }
  EXPECT_EQ(placed[0], corner);
  EXPECT_EQ(placed[1], (PopupPoint{1920, 1040 - 74}));
  EXPECT_EQ(placed[2], (PopupPoint{1920, 1040 - 148}));
  for (size_t a = 0; a < visible.size(); ++a)
    for (size_t b = a + 1; b < visible.size(); ++b) EXPECT_FALSE(visible[a].Overlaps(visible[b]));
  // The lowest closes: the next notice takes the corner again.
  visible.erase(visible.begin());
  EXPECT_EQ(PlacePopup(corner, none, kPopupWidth, kPopupHeight, visible), corner);
  // After a drag, notices start from where it was dropped, and stack above it.
  const PopupPoint dropped{800, 600};
  // The corner is free at this moment, yet the dropped position wins over it.
  EXPECT_EQ(PlacePopup(corner, dropped, kPopupWidth, kPopupHeight, visible), dropped);
  visible.push_back(PopupRect(dropped, kPopupWidth, kPopupHeight));
  // The dropped place is now taken, so the next notice goes 74 higher: 600 - 74 = 526.
  EXPECT_EQ(PlacePopup(corner, dropped, kPopupWidth, kPopupHeight, visible), (PopupPoint{800, 526}));
  // A notice only partly overlapping one shown also moves above it.
  const std::vector<PopupBox> offset = {PopupRect({1900, 1000}, kPopupWidth, kPopupHeight)};
  // The height is counted from the notice in the way, 1000 - 74 = 926, and not from the corner.
  // The horizontal position stays the corner's 1920 and does not follow the other's 1900.
  EXPECT_EQ(PlacePopup(corner, none, kPopupWidth, kPopupHeight, offset), (PopupPoint{1920, 926}));
}

class StorageModeChoice : public test::ShellFolders {};

TEST_F(StorageModeChoice, ChangedChoiceIsStoredAndAnnounced) {
  test::BeepRecorder beeps;
  Profile& profile = AppProfile();
  EXPECT_EQ(StorageModeFromEngine(9), 0);
  EXPECT_EQ(StorageModeFromEngine(3), 1);  // engine code 3 is MariaDB, as 1
  EXPECT_EQ(StorageModeFromEngine(2), 2);
  EXPECT_FALSE(ApplyStorageModeChoice(profile, 1, 1, false));
  EXPECT_TRUE(m_messages.Texts().empty());
  EXPECT_TRUE(beeps.Sounds().empty()) << "an unchanged choice is silent";
  // Codes 3 and 1 mean the same mode, so this is no change: nothing is announced and the profile
  // gets no entry that would replace the 3.
  EXPECT_FALSE(ApplyStorageModeChoice(profile, 3, 1, false)) << "engine 3 left on MariaDB";
  EXPECT_TRUE(m_messages.Texts().empty());
  EXPECT_FALSE(profile.HasEntry("ODBC", "DB_ENGINE"));

  // Engine 9 also reads as mode 0, but unlike 3 against 1, choosing 0 here counts as a change and
  // is stored.
  EXPECT_TRUE(ApplyStorageModeChoice(profile, 9, 0, false));
  // The fallback of -1 tells a missing entry from a stored 0.
  EXPECT_EQ(profile.GetProfileInt("ODBC", "DB_ENGINE", -1), 0);
  ASSERT_EQ(m_messages.Texts().size(), 1u);
  EXPECT_EQ(m_messages.Texts()[0], "New database mode will active after restart program !");
  // The last argument picks the language of the announcement: true gives the Chinese text.
  EXPECT_TRUE(ApplyStorageModeChoice(profile, 0, 1, true));
  EXPECT_EQ(profile.GetProfileInt("ODBC", "DB_ENGINE", -1), 1);
  EXPECT_EQ(m_messages.Texts()[1], "重新啟動程式後，新的資料庫模式才會生效 !");
  // The recorder has listened since the start of the test, so two sounds mean one for each change
  // and none for the unchanged choices.
  EXPECT_EQ(beeps.Sounds(), (std::vector<std::string>{"Beep(3000, 200)", "Beep(3000, 200)"}));
}

class ChildShowState : public test::ShellFolders {};

TEST_F(ChildShowState, FirstStartMaximisedAndUnchangedStateNotWritten) {
  Profile& profile = AppProfile();
  LoadChildShowState(profile);
  EXPECT_EQ(g_childShowCmd, 3);
  // The state is still the 3 that loading gave without an entry, so saving leaves the profile
  // alone.
  SaveChildShowState(profile);
  EXPECT_FALSE(profile.HasEntry("Settings", "ShowCmd"));
  g_childShowCmd = 1;
  SaveChildShowState(profile);
  EXPECT_EQ(profile.GetProfileInt("Settings", "ShowCmd", 0), 1);
  // Puts another value in the global first, so the 1 found after loading can only come from the
  // profile.
  g_childShowCmd = 3;
  LoadChildShowState(profile);
  EXPECT_EQ(g_childShowCmd, 1);
}

// A tool-bar tip is its menu item's text without the mnemonic and the accelerator.
TEST(MenuTipText, DropsMnemonicsAndAccelerators) {
  // A bracketed mnemonic goes together with the blanks before it, but text behind it stays, as the
  // dots in the third row show. Brackets without an ampersand are ordinary text, and a doubled
  // ampersand stands for one. In "(&" the bracket is never closed, so only the ampersand is
  // dropped.
  const struct {
    const char* menu;
    const char* tip;
  } cases[] = {
      {"統計報表(&S)\tCtrl+S", "統計報表"},
      {"日報表  (&D)\tCtrl+D", "日報表"},
      {"單日訊息(&T)...\tCtrl+T", "單日訊息..."},
      {"設定[&S]", "設定"},
      {"離開 [&X]", "離開"},
      {"關於 ...   (&A) ", "關於 ..."},
      {"&Print", "Print"},
      {"Save &As...", "Save As..."},
      {"Salt && Pepper", "Salt & Pepper"},
      {"卡片編輯", "卡片編輯"},
      {"(A)", "(A)"},
      {"(&", "("},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MenuTipText(wxString::FromUTF8(c.menu)).utf8_string(), c.tip) << c.menu;
}

}  // namespace
}  // namespace vigil
