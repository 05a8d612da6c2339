// The guest monitor's files: "GuestSta.dat" across reopenings, the report and list lines,
// the time inside, and where the window opens.
#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "link/control/guest_placement.h"
#include "link/control/guest_report.h"
#include "link/control/guest_slots.h"
#include "link/control/ole_date.h"
#include "test_support.h"

namespace vigil::test {
namespace {

// Checks time conversion, slot storage, text output and window placement against fixed values,
// with At building the calendar times so that no result hangs on the clock. The file tests work in
// the temporary folder of their fixture, which gtest builds anew for each test. There a slot store
// writes its file and a second store object reads it back, while the report and list are compared
// byte for byte. Failures come back as false with an error text.
wxDateTime At(int y, int mo, int d, int h, int mi, int s) {
  return wxDateTime(
      static_cast<wxDateTime::wxDateTime_t>(d), static_cast<wxDateTime::Month>(mo - 1), y,
      static_cast<wxDateTime::wxDateTime_t>(h), static_cast<wxDateTime::wxDateTime_t>(mi),
      static_cast<wxDateTime::wxDateTime_t>(s));
}

TEST(OleDate, DaysSinceTheLastDayOf1899) {
  double date = 0;
  ASSERT_TRUE(OleDateFromTime(At(1899, 12, 30, 0, 0, 0), date));
  EXPECT_EQ(date, 0.0);
  // Day 0 is 30 December 1899. 3 February 2025 is 45691 days later and 18:00 is 0.75 of a day,
  // hence 45691.75.
  ASSERT_TRUE(OleDateFromTime(At(2025, 2, 3, 18, 0, 0), date));
  EXPECT_DOUBLE_EQ(date, 45691.75);
  EXPECT_EQ(TimeFromOleDate(45691.75), At(2025, 2, 3, 18, 0, 0));
  EXPECT_FALSE(TimeFromOleDate(-1).IsValid());
  EXPECT_FALSE(OleDateFromTime(wxDateTime(), date));
}

TEST(GuestTimeInside, WholeMinutesAfterHalfASecondAwayFromZero) {
  const double minute = 1.0 / 1440, second = minute / 60;
  struct Case {
    double span;
    int hours, minutes;
  };
  // The span is rounded to whole seconds before it is split: 59.6 s becomes 60 s and counts as a
  // minute, 59.4 s becomes 59 s and does not. A negative span is cut towards zero in both parts,
  // so -61 minutes gives -1 and -1, where rounding down would give -2 and 59.
  const Case cases[] = {{0, 0, 0},
                        {59.6 * second, 0, 1},
                        {59.4 * second, 0, 0},
                        {125 * minute, 2, 5},
                        {-61 * minute, -1, -1}};
  for (const Case& c : cases) {
    const TimeInside t = GuestTimeInside(100.0, 100.0 + c.span);
    EXPECT_EQ(t.hours, c.hours) << c.span;
    EXPECT_EQ(t.minutes, c.minutes) << c.span;
  }
}

class GuestFiles : public ::testing::Test {
 protected:
  wxString Path(const char* name) const { return wxString::FromUTF8(dir.File(name)); }
  TempDir dir;
};

TEST_F(GuestFiles, EntriesAndExitsSurviveAReopening) {
  const wxDateTime t0 = At(2025, 2, 3, 8, 0, 0);
  {
    // This block destroys the first store before the file is reopened, so what the second one
    // reports can come from the file alone.
    GuestSlots slots;
    wxString error;
    ASSERT_TRUE(slots.Open(Path("GuestSta.dat"), t0, error)) << error;
    EXPECT_EQ(ReadFileBytes(dir.File("GuestSta.dat")).size(), kGuestFileSize);
    ASSERT_TRUE(slots.Enter(0, At(2025, 2, 3, 9, 15, 30), error));
    ASSERT_TRUE(slots.Enter(199, At(2025, 2, 3, 10, 0, 0), error));
    ASSERT_TRUE(slots.Enter(5, At(2025, 2, 3, 10, 5, 0), error));
    ASSERT_TRUE(slots.Exit(5, error));
    ASSERT_TRUE(slots.Enter(200, t0, error)) << "slot 200 is no slot and is ignored";
  }
  const std::string bytes = ReadFileBytes(dir.File("GuestSta.dat"));
  ASSERT_EQ(bytes.size(), 4824u);
  // 4824 bytes are 201 records of 24. Slots end at 199, so record 200 fills bytes 4800 to 4823;
  // zeros there show that the ignored Enter returned true without writing.
  EXPECT_EQ(bytes.substr(200 * 24, 24), std::string(24, '\0')) << "record 200 untouched";
  GuestSlots again;
  wxString error;
  // The time passed to Open fills the entry times of a new or reset file. This file is valid, so
  // slot 1 must still give t0 and not 2030.
  ASSERT_TRUE(again.Open(Path("GuestSta.dat"), At(2030, 1, 1, 0, 0, 0), error));
  EXPECT_TRUE(again.Inside(0));
  EXPECT_TRUE(again.Inside(199));
  EXPECT_FALSE(again.Inside(5));
  EXPECT_FALSE(again.Inside(1));
  EXPECT_EQ(again.EntryTime(0), At(2025, 2, 3, 9, 15, 30));
  EXPECT_EQ(again.EntryTime(5), At(2025, 2, 3, 10, 5, 0)) << "an exit keeps the entry time";
  EXPECT_EQ(again.EntryTime(1), t0);
}

// A file of another size is kept aside and named, then reset once to its size: the next
// opening reads it and keeps no second copy.
TEST_F(GuestFiles, FileOfAnotherSizeIsKeptAsideAndResetToItsSize) {
  const std::string path = dir.File("GuestSta.dat");
  for (size_t size : {4823u, 4825u, 9000u}) {
    SCOPED_TRACE(size);
    // The copy is expected under exactly this name, so the one left by the previous size has to go
    // first.
    std::remove((path + ".bad").c_str());
    const std::string old(size, '\x01');
    WriteFileBytes(path, old);
    MessageRecorder messages;
    GuestSlots slots;
    wxString error;
    ASSERT_TRUE(slots.Open(Path("GuestSta.dat"), At(2025, 2, 3, 8, 0, 0), error)) << error;
    EXPECT_EQ(ReadFileBytes(path).size(), 4824u);
    EXPECT_TRUE(ReadFileBytes(path + ".bad") == old);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], path + ": " + std::to_string(size) +
                                       " bytes is no length this file can have. It is kept aside as " + path +
                                       ".bad; every guest slot starts again empty.");
    for (int slot = 0; slot < kGuestSlots; ++slot) EXPECT_FALSE(slots.Inside(slot));
    EXPECT_EQ(slots.EntryTime(7), At(2025, 2, 3, 8, 0, 0));

    messages.Clear();
    // The first store is still alive here, so the reset must have reached the file by the time its
    // Open returned, not when it is destroyed.
    GuestSlots again;
    ASSERT_TRUE(again.Open(Path("GuestSta.dat"), At(2026, 1, 1, 0, 0, 0), error)) << error;
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_FALSE(wxFileExists(wxString::FromUTF8(path + ".bad2")));
    EXPECT_EQ(again.EntryTime(7), At(2025, 2, 3, 8, 0, 0));
  }
}

TEST_F(GuestFiles, UnwritableFolderIsReported) {
  GuestSlots slots;
  wxString error;
  EXPECT_FALSE(slots.Open(Path("missing/GuestSta.dat"), wxDateTime::Now(), error));
  EXPECT_TRUE(error.Contains("GuestSta.dat"));
  // Cleared so that the text left by the failed Open cannot pass for an error from Enter.
  error.clear();
  EXPECT_FALSE(slots.Enter(3, wxDateTime::Now(), error));
  EXPECT_FALSE(error.empty());
}

TEST_F(GuestFiles, ReportHasItsHeaderOnceAndOneLinePerExit) {
  const wxString first =
      GuestReportLine(7, "Ada", At(2025, 2, 3, 9, 5, 0), At(2025, 2, 3, 17, 35, 9), {8, 30});
  EXPECT_EQ(first, "00007  Ada                  25/02/03 09:05:00  25/02/03 17:35:09  08:30");
  wxString error;
  ASSERT_TRUE(AppendGuestReport(Path("GuestReport.txt"), first, error)) << error;
  // The second append adds its line without another header. A name longer than its 20 columns is
  // kept whole and pushes the rest to the right, and an invalid entry time prints as -1 in each
  // field.
  ASSERT_TRUE(AppendGuestReport(Path("GuestReport.txt"),
                                GuestReportLine(199, "A name of twenty-two c", wxDateTime(),
                                                At(2025, 2, 3, 18, 0, 0), {-1, -5}),
                                error));
  EXPECT_EQ(ReadFileBytes(dir.File("GuestReport.txt")),
            "Card   Name                 Enter              Exit               Hours\r\n"
            "00007  Ada                  25/02/03 09:05:00  25/02/03 17:35:09  08:30\r\n"
            "00199  A name of twenty-two c -1/-1/-1 -1:-1:-1  25/02/03 18:00:00  -1:-5\r\n");
}

TEST_F(GuestFiles, GuestListIsRewrittenWithItsHeader) {
  wxString error;
  WriteFileBytes(dir.File("Guest.txt"), "old contents that are longer than the new ones\r\n");
  ASSERT_TRUE(WriteGuestList(
      Path("Guest.txt"),
      {GuestListLine(3, wxString::FromUTF8("\u738b\u5c0f\u660e"), At(2025, 2, 3, 9, 0, 0), {1, 2})},
      error));
  // The three characters take nine bytes, yet 18 spaces follow them, as after "Ada" in the report:
  // the padding counts characters, not bytes.
  EXPECT_EQ(
      ReadFileBytes(dir.File("Guest.txt")),
      "Card   Name                 Enter              Hours\r\n"
      "00003  \xe7\x8e\x8b\xe5\xb0\x8f\xe6\x98\x8e                  25/02/03 09:00:00  01:02\r\n");
}

TEST(GuestPlacement, BesideTheOwnerAndInsideTheWorkArea) {
  // Rectangles are left, top, width, height. For the first owner x is 100 + 600 - 8 = 692 and y is
  // 50 + 78 = 128.
  const ScreenRect work{0, 0, 1280, 1000};
  // The left edge goes to the owner's right edge less 8, then back inside the work area.
  EXPECT_EQ(GuestWindowPosition({100, 50, 600, 400}, true, work, 250, 300),
            (ScreenPoint{692, 128}));
  // 100 + 1200 - 8 = 1292 is too far right for a width of 250, so x becomes 1280 - 250 = 1030.
  EXPECT_EQ(GuestWindowPosition({100, 50, 1200, 400}, true, work, 250, 300),
            (ScreenPoint{1030, 128}));
  // 800 + 78 = 878 is too low for a height of 300, so y becomes 1000 - 300 = 700.
  EXPECT_EQ(GuestWindowPosition({100, 800, 600, 400}, true, work, 250, 300),
            (ScreenPoint{692, 700}));
  // An owner not shown: the work area is the reference.
  EXPECT_EQ(GuestWindowPosition({100, 50, 600, 400}, false, work, 250, 300),
            (ScreenPoint{1030, 78}));
}

}  // namespace
}  // namespace vigil::test
