// The editor's store: a form stored reads back field for field, the checks that refuse
// a form store nothing, the PIN-change log row.
#include "platform/utf16_field.h"
#include "resources/string_table.h"
#include "user_editor_fixture.h"

#include <cstring>

namespace vigil::test {
namespace {

// Decodes the literal as UTF-8 whatever the locale is. A plain conversion from const char* would
// depend on the current locale and could spoil the Chinese texts.
wxString U(const char* text) { return wxString::FromUTF8(text); }

// Gives the tests one form that is accepted as it stands, with a value in every field they read
// back. A test then changes just the fields it is about, so a refusal can be traced to that
// change.
UserForm FullForm() {
  UserForm form;
  form.site = "123";
  form.code = "45678";
  // The access mode ends up in the top two bits of the access byte: 3 << 6 is 0xC0.
  form.accessMode = 3;
  form.patrol = true;
  form.fingerOnly = false;
  form.cardOnly = true;
  form.validity = true;
  form.ownPin = true;
  form.oneInOneOut = true;
  form.timeZone = 7;
  form.doorGroup = 255;
  form.level = 12;
  form.depIndex = 345;   // above 255: bits 9-8 go to byte 131
  // Also above 255: 499 is 256 + 243, so the low byte holds 243 and the remaining 1 has to be kept
  // elsewhere.
  form.dep2Index = 499;
  form.dutyIndex = 17;
  form.gender = 1;
  form.pin = "12345678";
  form.name = U("王小明");
  form.alias = "Ming";
  form.employId = "E-0042";
  form.citizenId = "A123456789";
  form.carPlate = "ABC-1234";
  form.tel1 = "02-1234-5678";
  form.tel2 = "0912-345-678";
  form.email = "ming@example.test";
  form.postAddress = U("台北市信義路五段7號");
  form.end = {2030, 6, 30};
  // A leap day, which is a real date only because 2024 is a leap year.
  form.begin = {2024, 2, 29};
  form.birthday = {1990, 12, 31};
  form.token = "tok-abc";
  form.packageId = "11537";
  form.stickerId = "52114";
  return form;
}

// A suite of its own, so that its tests can be instantiated for the store modes separately from
// other users of the fixture.
class UserStoreTest : public UserEditorTest {};

TEST_P(UserStoreTest, StoredFormReadsBackFieldForFieldAtHighAddresses) {
  auto editor = OpenEditor();
  // 32800 lies above 32767, where an address held in a signed 16-bit number would turn negative;
  // kUsers - 1 is the last address of the store.
  for (const int address : {32800, 10000, kUsers - 1}) {
    SCOPED_TRACE(address);
    // The record starts with leftovers that the form does not carry. Without them the checks for
    // cleared bits would pass even if the store left those bits alone.
    UserRecord before;
    FillBlankUserRecord(before);
    before.accMode = 0x02;  // the bit every store clears
    before.tag2 = 0x1234;   // card bits 32-63 are cleared too
    before.tag3 = 0x5678;
    Put(address, before);
    ShowAt(*editor, address);
    UserForm form = FullForm();
    // Each address gets its own code, because an active form is refused when another user already
    // holds its card. The modulo keeps the code within the 16 bits of tag0.
    form.code = wxString::Format("%d", address % 65536);
    StoreFocus focus;
    ASSERT_TRUE(editor->StoreCurrentUser(form, focus)) << ::testing::PrintToString(m_messages.Texts());

    const UserRecord rec = Stored(address);
    EXPECT_EQ(rec.tag1, 123);
    EXPECT_EQ(rec.tag0, address % 65536);
    EXPECT_EQ(rec.tag2, 0);
    EXPECT_EQ(rec.tag3, 0);
    // The bits add up to 0xED: access mode 3 in bits 7-6 and four flags. Bit 0x02, set in the
    // record beforehand, must be gone.
    EXPECT_EQ(rec.accMode, 0xC0 | 0x20 | 0x08 | 0x04 | 0x01);
    EXPECT_EQ(rec.accFlags2, 1);
    EXPECT_EQ(rec.timeZone, 7);
    EXPECT_EQ(rec.doorGroup, 255);
    EXPECT_EQ(rec.accLevel, 12);
    // 345 is 256 + 89, so this byte holds 89. The 1 left over is checked in the gender byte below.
    EXPECT_EQ(rec.dep1, 345 & 0xFF);
    EXPECT_EQ(rec.dep2, 499 & 0xFF);
    // One byte shared by three values: the high parts of both department indexes (345 >> 8 and 499
    // >> 8, each 1) at bits 6 and 4, and gender 1 at the bottom. Together they give 0x51, so
    // writing one value must not wipe the others.
    EXPECT_EQ(rec.gender, (1 << 6) | (1 << 4) | 1);
    EXPECT_EQ(rec.dutyGroup, 17);
    EXPECT_EQ(rec.pinCode, 12345678u);
    // The low 16 bits of the PIN are kept a second time: 12345678 gives 24910. Both copies must
    // change together.
    EXPECT_EQ(rec.pinLow, 12345678u & 0xFFFF);
    // 2026-03-14 09:26:53: ((3 + 2026 x 12) x 31) + 14 - 31 and the seconds of the day.
    // The SQL table has no column for the two words.
    if (!SqlMode()) {
      // Works out to 24315 x 31 - 17 = 753748, which needs more than 16 bits. The test relies on
      // the clock standing at that moment when the user is stored.
      EXPECT_EQ(rec.reserved132, uint32_t((3 + 2026 * 12) * 31 + 14 - 31));
      // 32400 + 1560 + 53 = 34013 seconds since midnight.
      EXPECT_EQ(rec.reserved136, uint32_t(9 * 3600 + 26 * 60 + 53));
    }
    EXPECT_EQ(LoadU16Field(rec.name), U("王小明"));
    EXPECT_EQ(LoadU16Field(rec.alias), "Ming");
    EXPECT_EQ(LoadU16Field(rec.employId), "E-0042");
    EXPECT_EQ(LoadU16Field(rec.citizenId), "A123456789");
    EXPECT_EQ(LoadU16Field(rec.carPlate), "ABC-1234");
    EXPECT_EQ(LoadU16Field(rec.tel1), "02-1234-5678");
    EXPECT_EQ(LoadU16Field(rec.tel2), "0912-345-678");
    EXPECT_EQ(LoadU16Field(rec.email), "ming@example.test");
    EXPECT_EQ(LoadU16Field(rec.postAddress), U("台北市信義路五段7號"));
    EXPECT_EQ((FormDate{rec.endYear, rec.endMonth, rec.endDay}), (FormDate{2030, 6, 30}));
    EXPECT_EQ((FormDate{rec.beginYear, rec.beginMonth, rec.beginDay}), (FormDate{2024, 2, 29}));
    EXPECT_EQ((FormDate{rec.birthYear, rec.birthMonth, rec.birthDay}), (FormDate{1990, 12, 31}));

    // Shown again, the form is the one stored.
    const UserForm shown = ShowAt(*editor, address);
    // Above 255 again, so showing the user has to join the low byte with the bits kept in the
    // gender byte. From the low byte alone the form would show 89.
    EXPECT_EQ(shown.depIndex, 345);
    EXPECT_EQ(shown.dep2Index, 499);
    EXPECT_EQ(shown.pin, "12345678");
    // These three fields are kept in database mode only, so in file mode there is nothing to read
    // back.
    if (SqlMode()) {
      EXPECT_EQ(shown.token, "tok-abc");
      EXPECT_EQ(shown.packageId, "11537");
      EXPECT_EQ(shown.stickerId, "52114");
    }
  }
  // Checked after the loop, so it covers all three addresses: an accepted form raises no message.
  EXPECT_TRUE(m_messages.Texts().empty());
}

// Texts longer than their fields do not make the store fail. They are cut, and the fields that
// follow in the record must still hold their own values.
TEST_P(UserStoreTest, LongTextsAreCutToTheirFieldsAndNeverReachTheNextField) {
  auto editor = OpenEditor();
  ShowAt(*editor, 40);
  UserForm form = FullForm();
  form.name = wxString('N', 60) + "\t ";  // 62 characters typed
  form.alias = wxString('a', 25);
  form.email = wxString('e', 45);
  form.postAddress = wxString('p', 70);
  form.carPlate = wxString('c', 20);
  StoreFocus focus;
  ASSERT_TRUE(editor->StoreCurrentUser(form, focus));
  const UserRecord rec = Stored(40);
  // 31 characters and the terminator; the SQL column holds 30.
  EXPECT_EQ(LoadU16Field(rec.name), wxString('N', SqlMode() ? 30 : 31));
  // Index 31 is the last unit of the 32 the name takes up, so the terminator must still fit after
  // 31 characters.
  EXPECT_EQ(rec.name[31], 0);
  // The bytes after the name hold what the form gave them.
  EXPECT_EQ(rec.dep2, 499 & 0xFF);
  // An overlong name that ran on would damage these bytes first, so they are compared with the
  // values of the untouched form fields.
  EXPECT_EQ(rec.gender, (1 << 6) | (1 << 4) | 1);
  // Here the cut is the same in both modes: 25 characters typed leave 18, and the 45 of the e-mail
  // leave 37.
  EXPECT_EQ(LoadU16Field(rec.alias), wxString('a', 18));
  EXPECT_EQ(LoadU16Field(rec.email), wxString('e', 37));
  EXPECT_EQ(LoadU16Field(rec.carPlate), wxString('c', kMaxCarPlateChars));
  // The SQL column of the postal address is shorter than the record's field.
  EXPECT_EQ(LoadU16Field(rec.postAddress), wxString('p', SqlMode() ? 50 : 57));
}

// Dates are corrected when the user is shown, and storing that form makes the correction
// permanent. The end date has a stricter limit than the others: 2079-12-31 is kept and 2080-05-05
// becomes 2099-01-01, while begin and birthday keep 2080. An impossible birthday becomes
// 1980-01-01, not 2099-01-01.
TEST_P(UserStoreTest, InvalidDatesShowAndStoreAsTheirReplacements) {
  struct Case {
    const char* what;
    bool sqlWrites;  // the SQL store writes the date as it is (it corrects the others)
    FormDate stored;
    FormDate shownEnd, shownBegin, shownBirthday;
  };
  // (end, begin and birthday all get the stored date)
  const Case cases[] = {
      {"end 2080", true, {2080, 5, 5}, {2099, 1, 1}, {2080, 5, 5}, {2080, 5, 5}},
      {"2079-12-31 kept", true, {2079, 12, 31}, {2079, 12, 31}, {2079, 12, 31}, {2079, 12, 31}},
      {"year 1850", false, {1850, 5, 5}, {2099, 1, 1}, {2099, 1, 1}, {1980, 1, 1}},
      {"year 2100", false, {2100, 1, 1}, {2099, 1, 1}, {2099, 1, 1}, {1980, 1, 1}},
      {"month 13", false, {2020, 13, 1}, {2099, 1, 1}, {2099, 1, 1}, {1980, 1, 1}},
  };
  auto editor = OpenEditor();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UserRecord user = UserWithCard(0, 0);
    // The card is 0, and an active user with code 0 is refused. Access mode 0 lets the store go
    // through, so that the dates are what is tested.
    user.accMode = 0;
    user.endYear = user.beginYear = user.birthYear = uint16_t(c.stored.year);
    user.endMonth = user.beginMonth = user.birthMonth = uint8_t(c.stored.month);
    user.endDay = user.beginDay = user.birthDay = uint8_t(c.stored.day);
    // The SQL store would already correct such a date on writing, so the bad value would never
    // reach the editor.
    if (SqlMode() && !c.sqlWrites) continue;
    Put(5, user);
    const UserForm form = ShowAt(*editor, 5);
    EXPECT_EQ(form.end, c.shownEnd);
    EXPECT_EQ(form.begin, c.shownBegin);
    EXPECT_EQ(form.birthday, c.shownBirthday);
    StoreFocus focus;
    ASSERT_TRUE(editor->StoreCurrentUser(form, focus));
    const UserRecord rec = Stored(5);
    EXPECT_EQ((FormDate{rec.endYear, rec.endMonth, rec.endDay}), c.shownEnd);
    EXPECT_EQ((FormDate{rec.birthYear, rec.birthMonth, rec.birthDay}), c.shownBirthday);
  }
}

// A duty number beyond the list, here 60, is brought down to kLastDuty when shown. Storing the
// form unchanged then writes the corrected number to the record.
TEST_P(UserStoreTest, DutyAboveTheLastShowsAndStoresAsTheLast) {
  UserRecord user = UserWithCard(0, 0);
  // As card 0 is refused for an active user, the user is made invalid to let the store succeed.
  user.accMode = 0;
  user.dutyGroup = 60;
  Put(3, user);
  auto editor = OpenEditor();
  const UserForm form = ShowAt(*editor, 3);
  EXPECT_EQ(form.dutyIndex, kLastDuty);
  StoreFocus focus;
  ASSERT_TRUE(editor->StoreCurrentUser(form, focus));
  EXPECT_EQ(Stored(3).dutyGroup, kLastDuty);
}

// Each refused form: the message, the control to correct, and nothing stored.
TEST_P(UserStoreTest, RefusedFormsStoreNothing) {
  struct Case {
    const char* what;
    bool canEdit, limited;
    int address;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*change)(UserForm&);
    wxString message;
    StoreFocus focus;
    bool abaNumber = false;
    bool sqlOnly = false;  // the line-token fields are stored in database mode only
  };
  const wxString outOfRange = LoadResString(10014);
  const Case cases[] = {
      {"no edit level", false, false, 7, [](UserForm&) {}, "The Operator without edit priority !", StoreFocus::kNone},
      {"limited operator at 200", true, true, 200, [](UserForm&) {}, "The User Range must under 200, please !",
       StoreFocus::kNone},
      {"PIN above the limit", true, false, 7, [](UserForm& f) { f.pin = "100000000"; }, outOfRange,
       StoreFocus::kPin},
      {"PIN of 30 digits", true, false, 7, [](UserForm& f) { f.pin = wxString('9', 30); }, outOfRange,
       StoreFocus::kPin},
      {"active card with code 0", true, false, 7, [](UserForm& f) { f.code = "0"; }, "(*)" + outOfRange,
       StoreFocus::kCode},
      {"site above 16 bits", true, false, 7, [](UserForm& f) { f.site = "65536"; }, outOfRange, StoreFocus::kSite},
      {"code above 16 bits", true, false, 7, [](UserForm& f) { f.code = "100000"; },
       "The card code holds 0 to 65535; the site is typed in its own field.", StoreFocus::kCode},
      {"code of 16 bits and one", true, false, 7, [](UserForm& f) { f.code = "65536"; },
       "The card code holds 0 to 65535; the site is typed in its own field.", StoreFocus::kCode},
      {"32-bit number above 32 bits", true, false, 7, [](UserForm& f) { f.site = "", f.code = "4294967296"; },
       "The card number holds 0 to 4294967295.", StoreFocus::kCode, true},
      {"card held by user 12", true, false, 7, [](UserForm& f) { f.site = "9"; f.code = "99"; },
       "Same Card UID with 12", StoreFocus::kNone},
      // Never its low 32 bits (1).
      {"package beyond 32 bits", true, false, 7, [](UserForm& f) { f.packageId = "4294967297"; }, outOfRange,
       StoreFocus::kPackage, false, true},
      {"sticker below 32 bits", true, false, 7, [](UserForm& f) { f.stickerId = "-2147483649"; }, outOfRange,
       StoreFocus::kSticker, false, true},
      // Never the user without his token: the token columns hold 0..65535.
      {"package beyond the token column", true, false, 7, [](UserForm& f) { f.packageId = "65536"; }, outOfRange,
       StoreFocus::kPackage, false, true},
      {"sticker below zero", true, false, 7, [](UserForm& f) { f.stickerId = "-1"; }, outOfRange,
       StoreFocus::kSticker, false, true},
  };
  // The holder for the "Same Card UID" case. He must be stored before the loop, or card 9:99 would
  // be free and the form accepted.
  Put(12, UserWithCard(9, 99, "holder"));
  for (const Case& c : cases) {
    // In file mode these fields are not stored, so the form would not be refused for them.
    if (c.sqlOnly && !SqlMode()) continue;
    SCOPED_TRACE(c.what);
    m_canEdit = c.canEdit;
    m_limitedCards = c.limited;
    // A new editor for each case, as the number form is chosen on opening. The operator's rights
    // are set just before it.
    auto editor = OpenEditor(c.abaNumber);
    ShowAt(*editor, c.address);
    // Read after the user is shown, so that a difference later can come only from the store call.
    const UserRecord before = Stored(c.address);
    UserForm form = FullForm();
    c.change(form);
    // Drops whatever opening and showing reported; the list must then hold exactly the one message
    // of the refusal.
    m_messages.Clear();
    // Preset because some cases expect kNone, and the value is compared whether or not the store
    // sets it.
    StoreFocus focus = StoreFocus::kNone;
    EXPECT_FALSE(editor->StoreCurrentUser(form, focus));
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{c.message.ToStdString(wxConvUTF8)});
    EXPECT_EQ(focus, c.focus);
    const UserRecord after = Stored(c.address);
    // Compares the whole record byte by byte, so a change in a field that no other check names is
    // noticed too.
    EXPECT_EQ(0, std::memcmp(&before, &after, sizeof before));
    // The form carries a new PIN, so a store that logged before all its checks were done would
    // leave a row here. The rows are not cleared between cases.
    EXPECT_TRUE(m_logRows.empty());
  }
}

// Code 0 is refused for an active user but kept for one with access mode 0. The second half checks
// how one 32-bit number is split over the two halves of the card.
TEST_P(UserStoreTest, CardChecksFollowTheAccessModeAndTheNumberForm) {
  auto editor = OpenEditor();
  ShowAt(*editor, 8);
  UserForm form = FullForm();
  form.accessMode = 0;  // an invalid user may keep card 0
  form.code = "0";
  StoreFocus focus;
  EXPECT_TRUE(editor->StoreCurrentUser(form, focus));
  EXPECT_EQ(Stored(8).tag0, 0);
  EXPECT_EQ(Stored(8).accMode >> 6, 0);

  // One 32-bit number supplies both halves.
  auto aba = OpenEditor(true);
  UserForm shown = ShowAt(*aba, 9);
  // 65538 is 1 x 65536 + 2, so tag1 gets 1 and tag0 gets 2.
  shown.code = "65538";
  shown.site = "";
  EXPECT_TRUE(aba->StoreCurrentUser(shown, focus));
  EXPECT_EQ(Stored(9).tag1, 1);
  EXPECT_EQ(Stored(9).tag0, 2);
  const UserForm again = ShowAt(*aba, 9);
  // In this number form the site stays empty and the code carries the whole card, so storing the
  // shown form again gives the same number.
  EXPECT_EQ(again.site, "");
  EXPECT_EQ(again.code, "65538");
}

// The largest number each form holds is stored and reads back: code 65535 beside its
// site, and 4294967295 as one 32-bit number ("ABA_NUM").
TEST_P(UserStoreTest, TheLargestCardNumbersAreStoredAndReadBack) {
  // tag1 is the upper half and tag0 the lower: 4294967295 is 65535 x 65536 + 65535, while 65535 as
  // one number leaves the upper half 0.
  const struct {
    bool abaNumber;
    const char* site;
    const char* code;
    uint16_t tag1, tag0;
  } cases[] = {
      {false, "65535", "65535", 65535, 65535},
      {false, "0", "65535", 0, 65535},
      {true, "", "4294967295", 65535, 65535},
      {true, "", "65535", 0, 65535},
  };
  int address = 20;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    auto editor = OpenEditor(c.abaNumber);
    UserForm form = ShowAt(*editor, address);
    form.site = c.site;
    form.code = c.code;
    StoreFocus focus;
    ASSERT_TRUE(editor->StoreCurrentUser(form, focus)) << ::testing::PrintToString(m_messages.Texts());
    EXPECT_EQ(Stored(address).tag1, c.tag1);
    EXPECT_EQ(Stored(address).tag0, c.tag0);
    const UserForm shown = ShowAt(*editor, address);
    // Compared as text: with separate fields a site of 0 must come back as "0", with one number as
    // an empty text.
    EXPECT_EQ(shown.site, c.site);
    EXPECT_EQ(shown.code, c.code);
    // Each row goes to a user of its own, so a value read back cannot be left over from the row
    // before.
    ++address;
  }
  EXPECT_TRUE(m_messages.Texts().empty());
}

// Spaces and tabs around a number, before or after it, are ignored by the store and not taken for
// a wrong number.
TEST_P(UserStoreTest, NumbersTypedWithBlanksAroundThemAreThoseNumbers) {
  auto editor = OpenEditor();
  UserForm form = ShowAt(*editor, 6);
  form.pin = " 4321 ";
  form.site = " 12";
  form.code = "34\t";
  form.packageId = "7 ";
  form.stickerId = " 8 ";
  StoreFocus focus;
  ASSERT_TRUE(editor->StoreCurrentUser(form, focus));
  EXPECT_EQ(Stored(6).pinCode, 4321u);
  EXPECT_EQ(Stored(6).tag1, 12);
  EXPECT_EQ(Stored(6).tag0, 34);
  EXPECT_TRUE(m_messages.Texts().empty());
  if (GetParam() == StoreMode::kSql) {
    const UserForm shown = ShowAt(*editor, 6);
    // The blanks are gone when the user is shown again, because the number was stored and not the
    // typed text.
    EXPECT_EQ(shown.packageId, "7");
    EXPECT_EQ(shown.stickerId, "8");
  }
}

TEST_P(UserStoreTest, PinLimitAndPinChangeLogRow) {
  UserRecord user = UserWithCard(1, 7);
  user.pinCode = 1234;
  // Kept equal to the low 16 bits of pinCode, as the store writes it; 1234 fits them whole.
  user.pinLow = 1234;
  Put(7, user);
  auto editor = OpenEditor();
  UserForm form = ShowAt(*editor, 7);
  EXPECT_EQ(form.pin, "1234");
  StoreFocus focus;
  ASSERT_TRUE(editor->StoreCurrentUser(form, focus));
  EXPECT_TRUE(m_logRows.empty());  // stored without a change

  // The highest PIN accepted. One more, 100000000, is refused in RefusedFormsStoreNothing.
  form.pin = "99999999";
  ASSERT_TRUE(editor->StoreCurrentUser(form, focus));
  EXPECT_EQ(Stored(7).pinCode, 99999999u);
  // 99999999 does not fit 16 bits, so the copy holds its low part, 57599.
  EXPECT_EQ(Stored(7).pinLow, 99999999u & 0xFFFF);
  ASSERT_EQ(m_logRows.size(), 1u);
  EXPECT_EQ(m_logRows[0], "Change PIN Code of user:0007 form 1234 to 99999999.");

  form = ShowAt(*editor, 7);
  form.pin = "5";
  ASSERT_TRUE(editor->StoreCurrentUser(form, focus));
  ASSERT_EQ(m_logRows.size(), 2u);
  // The log pads a PIN to at least four digits, so 5 appears as 0005, while the eight digits of
  // the old one are not cut. The user's address is padded the same way.
  EXPECT_EQ(m_logRows[1], "Change PIN Code of user:0007 form 99999999 to 0005.");

  // An operator below the edit level sees no PIN.
  m_canEdit = false;
  // Opened anew after the right was taken away, so the mask stands in for the stored PIN 5.
  EXPECT_EQ(ShowAt(*OpenEditor(), 7).pin, "****");
}

// A name typed for a department or duty replaces the one at the chosen index, and storing the user
// writes it to the shared name lists as well.
TEST_P(UserStoreTest, TypedDepartmentAndDutyNamesAreCutAndWrittenByTheStore) {
  auto editor = OpenEditor();
  UserForm form = ShowAt(*editor, 2);
  form.depIndex = 4;
  form.typedDep = wxString('D', 40);
  form.dutyIndex = 3;
  form.typedDuty = wxString('W', 40);
  StoreFocus focus;
  ASSERT_TRUE(editor->StoreCurrentUser(form, focus));
  DepartmentNames departments{};
  ASSERT_TRUE(m_store.ReadDepartments(departments));
  EXPECT_EQ(LoadU16Field(departments[4]), wxString('D', UserEditor::kDepartmentNameCut));
  DutyNames duties{};
  ASSERT_TRUE(m_store.ReadDutyNames(duties));
  // Cut to the name field; the SQL column holds 30 characters.
  EXPECT_EQ(LoadU16Field(duties[3]), wxString('W', SqlMode() ? 30 : kDutyNameChars - 1));
  EXPECT_EQ(Stored(2).dutyGroup, 3);
}

// Runs every test above once on the files and once on the database. Without this line the
// parameterised tests would have no mode to run in.
INSTANTIATE_TEST_SUITE_P(Modes, UserStoreTest, ::testing::Values(StoreMode::kFiles, StoreMode::kSql), ModeName);

}  // namespace
}  // namespace vigil::test
