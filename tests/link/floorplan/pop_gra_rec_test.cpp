// The pop-up picture table: its file in every older length converted to the current one,
// a missing file created, a file of unknown length kept aside, and the look-up rules.
#include "link/floorplan/le_bytes.h"
#include "link/floorplan/pop_gra_rec.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vigil {
namespace {

using namespace plan_bytes;

// Builds picture tables in older layouts byte by byte, loads them through CPopGraRec and checks
// both the entries and the file left on disk. Utf16 and Put write the little-endian fields, and
// OldTable places them according to an OldLength. Load picks the layout from the file's length
// alone and brings the file to the current length, so a second table object reading the same
// folder shows what was really stored. Changes made with AddEntry and DeleteEntry reach the file
// through Save.
std::string Utf16(const std::u16string& text, size_t units) {
  std::string out(units * 2, '\0');
  for (size_t i = 0; i < text.size() && i < units; ++i) {
    out[2 * i] = char(text[i] & 0xFF);
    out[2 * i + 1] = char(text[i] >> 8);
  }
  return out;
}

// Writes the low bytes of v, lowest first. The string must already reach to at + bytes, because
// nothing is appended.
void Put(std::string& s, size_t at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s[at + i] = char((v >> (8 * i)) & 0xFF);
}

// A file is a 4-byte count followed by fixed slots, so its length tells the layout: 48004 is 4 +
// 500 × 96 and 92004 is 4 + 1000 × 92. In the narrow form the name starts at byte 8 of a slot,
// otherwise at byte 12.
struct OldLength {
  size_t size;
  size_t entrySize;
  bool narrow;
};

// An older table holding two entries: node 7 point 300 mask 0x21 type 2 "East.pic",
// and node 9 point 5 with a 45-character plan name.
std::string OldTable(const OldLength& form) {
  std::string file(form.size, '\0');
  Put(file, 0, 2, 4);
  // 45 characters overfill the 42 units of the name field, so the stored name has no closing zero.
  // The loader has to end it itself, and 41 characters remain.
  const std::u16string longName(45, u'x');
  for (int i = 0; i < 2; ++i) {
    const size_t at = 4 + i * form.entrySize;
    const uint32_t node = i == 0 ? 7 : 9, point = i == 0 ? 300 : 5, mask = 0x21;
    const std::u16string name = i == 0 ? u"East.pic" : longName;
    if (form.narrow) {
      // The narrow slot has a 2-byte point and no room for an event type, which is why the test
      // expects type 0 after the conversion.
      file[at + 1] = char(node);
      Put(file, at + 2, point, 2);
      Put(file, at + 4, mask, 4);
      file.replace(at + 8, 84, Utf16(name, 42));
    } else {
      file[at] = char(node);
      Put(file, at + 2, 2, 2);
      Put(file, at + 4, point, 4);
      Put(file, at + 8, mask, 4);
      file.replace(at + 12, 84, Utf16(name, 42));
    }
  }
  return file;
}

TEST(PopGraphicsTable, OlderLengthsConvertAndAreRewritten) {
  const std::vector<OldLength> forms = {
      {48004, 96, false}, {92004, 92, true}, {240004, 96, false}, {250004, 100, false}};
  for (const OldLength& form : forms) {
    SCOPED_TRACE(form.size);
    test::TempDir dir;
    test::WriteFileBytes(dir.File("PopGraphics.tbl"), OldTable(form));
    CPopGraRec table;
    ASSERT_TRUE(table.Load(wxString::FromUTF8(dir.Path() + "/")));
    // Load has already rewritten the file by the time it returns, so the table is not dirty and no
    // Save is needed.
    EXPECT_EQ(std::filesystem::file_size(dir.File("PopGraphics.tbl")), 350004u);
    ASSERT_EQ(table.Count(), 2);
    const PopGraEntry first = table.GetEntry(0);
    EXPECT_EQ(first.area, 0);
    EXPECT_EQ(first.node, 7);
    EXPECT_EQ(first.point, 300);
    EXPECT_EQ(first.mask, 0x21u);
    EXPECT_EQ(first.eventType, form.narrow ? 0 : 2);
    EXPECT_EQ(first.plan, "East.pic");
    EXPECT_EQ(table.GetEntry(1).plan, wxString('x', 41));
    EXPECT_FALSE(table.IsDirty());

    CPopGraRec again;
    ASSERT_TRUE(again.Load(wxString::FromUTF8(dir.Path() + "/")));
    EXPECT_EQ(again.GetEntry(0).plan, "East.pic");
    EXPECT_EQ(again.GetEntry(1).node, 9);
  }
}

TEST(PopGraphicsTable, MissingFileIsCreatedAndUnknownOneKeptAside) {
  test::TempDir dir;
  const wxString folder = wxString::FromUTF8(dir.Path() + "/");
  CPopGraRec table;
  ASSERT_TRUE(table.Load(folder));
  EXPECT_EQ(table.Count(), 0);
  const std::string created = test::ReadFileBytes(dir.File("PopGraphics.tbl"));
  // An empty table is all zeros, its count included, and has the full length from the start.
  EXPECT_EQ(created, std::string(350004, '\0'));

  // A picture folder that does not exist yet is made with the table.
  const std::string fresh = dir.File("new/PopGra/");
  ASSERT_TRUE(table.Load(wxString::FromUTF8(fresh)));
  EXPECT_EQ(std::filesystem::file_size(fresh + "PopGraphics.tbl"), 350004u);

  // A file of no known length is kept aside and named, then reset once.
  const std::string odd = "not a table";
  test::WriteFileBytes(dir.File("PopGraphics.tbl"), odd);
  // The recorder has to exist before the Load that reports the odd file.
  test::MessageRecorder messages;
  ASSERT_TRUE(table.Load(folder));
  EXPECT_EQ(test::ReadFileBytes(dir.File("PopGraphics.tbl.bad")), odd);
  EXPECT_EQ(std::filesystem::file_size(dir.File("PopGraphics.tbl")), 350004u);
  ASSERT_EQ(messages.Texts().size(), 1u);
  EXPECT_EQ(messages.Texts()[0], dir.File("PopGraphics.tbl") +
                                     ": 11 bytes is no length this file can have. It is kept aside as " +
                                     dir.File("PopGraphics.tbl.bad") + "; the picture table starts empty.");
  messages.Clear();
  // The file now has a valid length, so a second Load must neither report it nor set another copy
  // aside.
  ASSERT_TRUE(table.Load(folder));
  EXPECT_TRUE(messages.Texts().empty());
  EXPECT_FALSE(std::filesystem::exists(dir.File("PopGraphics.tbl.bad2")));
}

TEST(PopGraphicsTable, LookUpTakesTheFirstRuleSharingAMaskBit) {
  test::TempDir dir;
  CPopGraRec table;
  ASSERT_TRUE(table.Load(wxString::FromUTF8(dir.Path() + "/")));
  // Masks overlap on purpose: 0x20 is in both 0x60 and 0x20. The lower index wins, although the
  // second rule matches the bit exactly.
  ASSERT_TRUE(table.AddEntry(0, {1, 5, 2, 11, 17, 0x60, "First.pic"}));
  ASSERT_TRUE(table.AddEntry(1, {1, 5, 2, 22, 17, 0x20, "Second.pic"}));
  ASSERT_TRUE(table.AddEntry(2, {1, 5, 2, 33, 17, 0x80, "Third.pic"}));
  int16_t value = -1;
  EXPECT_EQ(table.FindPicture(1, 5, 17, 0x20, &value), "First.pic");
  EXPECT_EQ(value, 11);
  EXPECT_EQ(table.FindPicture(1, 5, 17, 0x80, &value), "Third.pic");
  value = -1;
  // Without a match the picture name is empty and the caller's value stays untouched.
  EXPECT_EQ(table.FindPicture(1, 5, 17, 0x100, &value), "");
  EXPECT_EQ(value, -1);
  // Area and node are compared by their low byte, so 0x101 and 0x105 count as 1 and 5. The value
  // pointer may be null.
  EXPECT_EQ(table.FindPicture(0x101, 0x105, 17, 0x20, nullptr), "First.pic");

  EXPECT_TRUE(table.IsDirty());
  // Deleting closes the gap: the later entries move down one place and the freed last slot reads
  // as empty.
  ASSERT_TRUE(table.DeleteEntry(0));
  EXPECT_EQ(table.Count(), 2);
  EXPECT_EQ(table.GetEntry(0).plan, "Second.pic");
  EXPECT_EQ(table.GetEntry(2).plan, "");
  ASSERT_TRUE(table.Save());
  CPopGraRec reread;
  ASSERT_TRUE(reread.Load(wxString::FromUTF8(dir.Path() + "/")));
  EXPECT_EQ(reread.Count(), 2);
  EXPECT_EQ(reread.GetEntry(1).plan, "Third.pic");
  EXPECT_EQ(reread.GetEntry(1).value, 33);

  ASSERT_TRUE(reread.DeleteEntry(0));
  ASSERT_TRUE(reread.DeleteEntry(0));
  // With the count at 0 there is nothing to delete, and the call says so.
  EXPECT_FALSE(reread.DeleteEntry(0));
}

TEST(PopGraphicsTable, FullTableRefusesAnAddition) {
  test::TempDir dir;
  CPopGraRec table;
  ASSERT_TRUE(table.Load(wxString::FromUTF8(dir.Path() + "/")));
  // Each entry goes in at the current end of the table, until the last slot is taken.
  for (int i = 0; i < kPopGraEntries; ++i) ASSERT_TRUE(table.AddEntry(i, {0, 1, 0, 0, i, 1, "p.pic"}));
  EXPECT_FALSE(table.AddEntry(kPopGraEntries, {}));
  EXPECT_EQ(table.Count(), kPopGraEntries);
}

}  // namespace
}  // namespace vigil
