// The layout of the user and card text file: the defaults of an empty profile, a saved
// layout read back key by key, and the values that are refused.
#include "shell/settings/card_text_format.h"
#include "shell_fixture.h"

#include <gtest/gtest.h>

namespace vigil {
namespace {

// Exercises loading a layout from a profile, saving one back and judging whether its values are
// acceptable. The fixture tests work on the profile from ShellFolders: one reads it untouched, the
// other alters a loaded layout, saves it and inspects the raw keys before loading it again. The
// limit checks need no profile, since they build each layout in memory and hand it straight to
// CardTextFormatProblem.
class CardTextFormatProfile : public test::ShellFolders {};

TEST_F(CardTextFormatProfile, EmptyProfileGivesTheDefaultLayout) {
  const CardTextFormat format = LoadCardTextFormat(AppProfile());
  // The default order leaves out title 13 and puts 22 in its place, so "Alias" is loaded as a
  // title but has no position.
  const int expectedOrder[kCardTextPositions] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                 11, 12, 22, 14, 15, 16, 17, 18, 19, 20, 21};
  for (int position = 0; position < kCardTextPositions; ++position)
    EXPECT_EQ(format.order[position], expectedOrder[position]) << position;
  EXPECT_EQ(format.separator, 1);
  EXPECT_EQ(format.titles[0], "Addres");
  EXPECT_EQ(format.titles[13], "Alias");
  EXPECT_EQ(format.titles[22], "Mode");
  EXPECT_EQ(format.folder, wxString::FromUTF8(m_data));
  EXPECT_EQ(format.fileName, "UserCard.TXT");
  EXPECT_EQ(format.importStart, 100);
  EXPECT_EQ(format.importEnd, 200);
  // Times are minutes after midnight: 450 is 7:30 and 780 is 13:00.
  EXPECT_EQ(format.importTimes[0], 450);
  EXPECT_EQ(format.importTimes[1], 780);
  for (int time : format.exportTimes) EXPECT_EQ(time, 0);
  EXPECT_EQ(CardTextFormatProblem(format).field, CardTextProblem::kNone);
}

TEST_F(CardTextFormatProfile, SavedLayoutSetsEveryKey) {
  CardTextFormat format = LoadCardTextFormat(AppProfile());
  format.order[0] = 13;
  format.separator = 3;
  format.titles[2] = "Full name";
  format.folder = "/srv/cards/";
  format.fileName = "Staff.txt";
  format.importStart = 0;
  format.importEnd = 49999;
  format.importDownload = true;
  format.autoExport = true;
  format.exportTimes[5] = 18 * 60 + 45;
  // Asserted, because the key checks below mean nothing if the save failed.
  ASSERT_TRUE(SaveCardTextFormat(AppProfile(), format));

  const Profile& profile = AppProfile();
  // Keys count from one and the arrays from zero, so order[0] is ORDER1 and titles[2] is TITLE3.
  // The fallback of -1 matches no expected number, so a missing key fails.
  EXPECT_EQ(profile.GetProfileInt("Settings", "CARD_TEXT_ORDER1", -1), 13);
  EXPECT_EQ(profile.GetProfileInt("Settings", "CARD_TEXT_ORDER14", -1), 22);
  EXPECT_EQ(profile.GetProfileInt("Settings", "CARD_TEXT_ORDER22", -1), 21);
  EXPECT_EQ(profile.GetProfileInt("Settings", "CARD_TEXT_SPACE", -1), 3);
  EXPECT_EQ(profile.GetProfileString("Settings", "CARD_TEXT_TITLE3"), "Full name");
  EXPECT_EQ(profile.GetProfileString("Settings", "CARD_TEXT_TITLE23"), "Mode");
  // By the same count this is titles[12], which is saved without a key.
  EXPECT_FALSE(profile.HasEntry("Settings", "CARD_TEXT_TITLE13"));
  // exportTimes[5], set to 18:45: 18 * 60 + 45 = 1125.
  EXPECT_EQ(profile.GetProfileInt("Settings", "CARD_TIME_AUTOEXPORT6", -1), 1125);
  EXPECT_EQ(profile.GetProfileInt("Settings", "CARD_TIME_AUTOIMPORT2nd", -1), 780);
  EXPECT_EQ(profile.GetProfileInt("Settings", "CARD_CHK_AUTOEXPORT", -1), 1);
  // A switch that is off is written as 0 rather than left out, or the fallback would come back.
  EXPECT_EQ(profile.GetProfileInt("Settings", "CARD_CHK_AUTOIMPORT", -1), 0);
  EXPECT_EQ(profile.GetProfileInt("Settings", "CARD_IMPORT_DOWNLOAD", -1), 1);
  EXPECT_EQ(profile.GetProfileString("Settings", "CARD_TEXT_PathName"), "/srv/cards/");

  const CardTextFormat back = LoadCardTextFormat(profile);
  EXPECT_EQ(back.fileName, "Staff.txt");
  EXPECT_EQ(back.importEnd, 49999);
  EXPECT_EQ(back.exportTimes[5], 1125);
}

TEST(CardTextFormatRules, ValuesOutsideTheirLimitsAreRefused) {
  struct Case {
    const char* name;
    void (*change)(CardTextFormat&);
    CardTextProblem::Field refused;
    const char* text;  // the message, where it is the standard one
  };
  // The limits are tried from both sides: 49999 passes and 50000 does not, 30 characters pass and
  // 31 do not.
  const Case cases[] = {
      {"end 50000", [](CardTextFormat& f) { f.importEnd = 50000; }, CardTextProblem::kRange,
       "Please enter an integer between 0 and 49999."},
      {"start -1", [](CardTextFormat& f) { f.importStart = -1; }, CardTextProblem::kRange,
       "Please enter an integer between 0 and 49999."},
      {"end 49999", [](CardTextFormat& f) { f.importEnd = 49999; }, CardTextProblem::kNone, ""},
      {"31-character name", [](CardTextFormat& f) { f.fileName = wxString('n', 31); },
       CardTextProblem::kFileName, "Please enter no more than 30 characters."},
      {"30-character name", [](CardTextFormat& f) { f.fileName = wxString('n', 30); },
       CardTextProblem::kNone, ""},
      {"100-character folder", [](CardTextFormat& f) { f.folder = wxString('d', 100); },
       CardTextProblem::kFolder, nullptr},
  };
  for (const Case& c : cases) {
    // A fresh layout for each case, so only the changed field can cause a refusal.
    CardTextFormat format;
    c.change(format);
    const CardTextProblem problem = CardTextFormatProblem(format);
    EXPECT_EQ(problem.field, c.refused) << c.name;
    // A null text skips the comparison, while an empty one demands that no message is given.
    if (c.text) {
      EXPECT_EQ(problem.text, c.text) << c.name;
    }
  }
  // A folder too long is named, since it is chosen rather than typed.
  CardTextFormat format;
  format.folder = wxString('d', 100);
  EXPECT_NE(CardTextFormatProblem(format).text.Find(format.folder), wxNOT_FOUND);
}

}  // namespace
}  // namespace vigil
