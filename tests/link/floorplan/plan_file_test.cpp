// The plan file: what is written reads back equal, texts are cut to their fields, files
// of the older form are read, and a damaged or foreign file is reported without being
// changed.
#include "link/floorplan/plan_file.h"
#include "link/floorplan/le_bytes.h"
#include "plan_archive_builder.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace vigil {
namespace {

// Builds an object whose fields mostly hold distinct, non-default values, so a field that is
// dropped or swapped on the way through the file shows up in the comparison. The index varies some
// of them: for i = 2 the area is 2, the node 202, the kind 2 and the point 999999997. The node is
// cast to 8 bits, so i must stay at 55 or below to keep it from wrapping.
std::unique_ptr<CPopIORec> SampleObject(int i) {
  auto o = std::make_unique<CPopIORec>();
  o->m_nArea = i % 16;
  o->m_nNode = uint8_t(200 + i);
  o->m_nKind = uint8_t(i % 8);
  o->m_wReserved1 = 0x1234;
  o->m_wFlags = 1;
  o->m_wReserved2 = 0x5678;
  // Needs more than 16 bits, so a point stored in a shorter field would not read back equal.
  o->m_nPoint = 999999999u - uint32_t(i);
  o->m_dwReserved3 = 0xCAFEBABE;
  o->m_strName = wxString::FromUTF8("Door\\Door_A_M");
  o->m_strLabel = wxString::FromUTF8("大門 ") + wxString::Format("%d", i);
  o->m_strNote = "Second.pic";
  o->m_byReserved4 = 4;
  o->m_byReserved5 = 5;
  o->m_nSubKind = uint8_t(i);
  o->m_byReserved6 = 6;
  o->m_color = {1, 2, 3, 4};
  // Both floats are exact in binary, which lets the tests compare them with plain equality.
  o->m_fScale = 0.25f;
  o->m_fOffset = -7.5f;
  // The last position is the largest 16-bit value; reading it as a signed number or through a
  // narrower type would change it.
  o->m_pos = {uint16_t(i), 2, 3, 4, 5, 65535};
  o->m_nSymbol = 7;
  o->m_nLetter = 23;
  o->m_nSize = 4;
  return o;
}

// Compares field by field with EXPECT, so one mismatch does not hide the others. A field added to
// the stored record has to be added here and in SampleObject, otherwise the round trip passes
// without covering it.
void ExpectSameStoredFields(const CPopIORec& a, const CPopIORec& b) {
  EXPECT_EQ(a.m_nArea, b.m_nArea);
  EXPECT_EQ(a.m_nNode, b.m_nNode);
  EXPECT_EQ(a.m_nKind, b.m_nKind);
  EXPECT_EQ(a.m_wReserved1, b.m_wReserved1);
  EXPECT_EQ(a.m_wFlags, b.m_wFlags);
  EXPECT_EQ(a.m_wReserved2, b.m_wReserved2);
  EXPECT_EQ(a.m_nPoint, b.m_nPoint);
  EXPECT_EQ(a.m_dwReserved3, b.m_dwReserved3);
  EXPECT_EQ(a.m_strName, b.m_strName);
  EXPECT_EQ(a.m_strLabel, b.m_strLabel);
  EXPECT_EQ(a.m_strNote, b.m_strNote);
  EXPECT_EQ(a.m_byReserved4, b.m_byReserved4);
  EXPECT_EQ(a.m_byReserved5, b.m_byReserved5);
  EXPECT_EQ(a.m_nSubKind, b.m_nSubKind);
  EXPECT_EQ(a.m_byReserved6, b.m_byReserved6);
  EXPECT_EQ(a.m_color, b.m_color);
  EXPECT_EQ(a.m_fScale, b.m_fScale);
  EXPECT_EQ(a.m_fOffset, b.m_fOffset);
  EXPECT_EQ(a.m_pos, b.m_pos);
  EXPECT_EQ(a.m_nSymbol, b.m_nSymbol);
  EXPECT_EQ(a.m_nLetter, b.m_nLetter);
  EXPECT_EQ(a.m_nSize, b.m_nSize);
}

// Checks the byte layout as well as the round trip, because a writer and reader that were wrong in
// the same way would still agree with each other.
TEST(PlanFile, WrittenPlanReadsBackEqual) {
  test::TempDir dir;
  const wxString path = wxString::FromUTF8(dir.File("Default.pic"));
  PlanContent written;
  written.picture = wxString::FromUTF8("平面圖/一樓.jpg");
  for (int i = 0; i < 3; ++i) written.objects.push_back(SampleObject(i));
  ASSERT_EQ(WritePlanFile(path, written), 0);

  const std::string bytes = test::ReadFileBytes(dir.File("Default.pic"));
  // A header of 128 bytes and 348 bytes a record, 1172 bytes for three objects. This has to be an
  // ASSERT: substr(128, 4) below throws when the file is shorter than 128 bytes.
  ASSERT_EQ(bytes.size(), 128u + 3 * 348u);
  // The two magic bytes, then the object count 3 as a little-endian 16-bit number.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x05\x21\x03\x00", 4));
  // Area, node and the kind as a 16-bit field in the first record.
  EXPECT_EQ(bytes.substr(128, 4), std::string("\x00\xC8\x00\x00", 4));

  PlanContent read;
  const PlanReadResult result = ReadPlanFile(path, read);
  EXPECT_EQ(result.status, PlanReadStatus::Read);
  EXPECT_EQ(read.picture, written.picture);
  ASSERT_EQ(read.objects.size(), 3u);
  for (size_t i = 0; i < 3; ++i) ExpectSameStoredFields(*read.objects[i], *written.objects[i]);
  // Reading must not rewrite the file.
  EXPECT_EQ(test::ReadFileBytes(dir.File("Default.pic")), bytes);
}

// WritePlanFile shortens the texts in the plan passed to it, not just in the file, so after a
// write the caller's plan equals what a later read returns. The picture and the name keep 61
// characters, the label 41.
TEST(PlanFile, LongTextsAreCutToTheirFieldsAndTheCutStays) {
  test::TempDir dir;
  PlanContent plan;
  plan.picture = wxString('p', 70);
  plan.objects.push_back(SampleObject(0));
  plan.objects[0]->m_strLabel = wxString('L', 50);
  plan.objects[0]->m_strName = wxString('N', 80);
  ASSERT_EQ(WritePlanFile(wxString::FromUTF8(dir.File("a.pic")), plan), 0);
  EXPECT_EQ(plan.picture, wxString('p', 61));
  EXPECT_EQ(plan.objects[0]->m_strLabel, wxString('L', 41));
  EXPECT_EQ(plan.objects[0]->m_strName, wxString('N', 61));
  PlanContent read;
  ReadPlanFile(wxString::FromUTF8(dir.File("a.pic")), read);
  EXPECT_EQ(read.picture, wxString('p', 61));
  EXPECT_EQ(read.objects.at(0)->m_strLabel, wxString('L', 41));
}

// The damaged files are derived from a valid one of three records, so each differs from a readable
// plan in a known place. A cut behind the header still yields the whole records before it; without
// a complete header or the magic, nothing is taken.
TEST(PlanFile, DamagedAndForeignFilesAreReportedAndLeftAlone) {
  test::TempDir dir;
  PlanContent plan;
  plan.picture = "back.jpg";
  for (int i = 0; i < 3; ++i) plan.objects.push_back(SampleObject(i));
  const wxString full = wxString::FromUTF8(dir.File("full.pic"));
  ASSERT_EQ(WritePlanFile(full, plan), 0);
  const std::string bytes = test::ReadFileBytes(dir.File("full.pic"));

  struct Case {
    const char* what;
    std::string bytes;
    PlanReadStatus status;
    // How many objects the plan holds after the read.
    size_t objects;
  };
  // The first cut leaves 128 + 696 + 100 = 924 bytes: the header, two whole records and 100 bytes
  // of the third, hence two objects. The second leaves 100 of the header's 128 bytes.
  const std::vector<Case> cases = {
      {"header only, count 0", std::string("\x05\x21", 2) + std::string(126, '\0'), PlanReadStatus::Read, 0},
      {"cut inside the third record", bytes.substr(0, 128 + 2 * 348 + 100), PlanReadStatus::Incomplete, 2},
      {"cut inside the header", bytes.substr(0, 100), PlanReadStatus::OtherForm, 0},
      {"no magic", "\x06\x21" + bytes.substr(2), PlanReadStatus::OtherForm, 0},
      {"empty", std::string(), PlanReadStatus::OtherForm, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::WriteFileBytes(dir.File("case.pic"), c.bytes);
    PlanContent read;
    // An object left over from before the read. The expected counts hold only if ReadPlanFile
    // discards it, also when it refuses the file.
    read.objects.push_back(SampleObject(9));
    const PlanReadResult result = ReadPlanFile(wxString::FromUTF8(dir.File("case.pic")), read);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(read.objects.size(), c.objects);
    EXPECT_EQ(test::ReadFileBytes(dir.File("case.pic")), c.bytes);
  }
  PlanContent read;
  EXPECT_EQ(ReadPlanFile(wxString::FromUTF8(dir.File("missing.pic")), read).status,
            PlanReadStatus::CannotOpen);
}

// A plan of the older form: the picture path and three objects, the class named at the
// first and referred to by index (short and long tag) at the others, with one-byte,
// UTF-16 and long strings.
TEST(PlanFile, OlderFormIsRead) {
  test::TempDir dir;
  test::PlanArchiveBuilder archive;
  archive.Narrow("back.png");
  // The object count, which has to match the three objects archived below.
  archive.Word(3);
  test::ArchivedObject door;
  door.name = "Door\\Door_A_M";
  door.label = "Front";
  door.note = "Second.pic";
  door.kind = kPlanReader;
  door.node = 7;
  door.reserved4 = 4;
  door.reserved5 = 5;
  door.subKind = 1;
  door.reserved6 = 6;
  door.point = 999999999u;
  door.scale = 2.5f;
  door.offset = -1.0f;
  for (int i = 0; i < 6; ++i) door.pos[i] = uint16_t(100 + i);
  door.flags = 1;
  door.colour[0] = 10, door.colour[1] = 20, door.colour[2] = 30, door.colour[3] = 40;
  door.reserved2 = 0x5678;
  archive.NewClass();
  archive.Fields(door);
  test::ArchivedObject lift;
  lift.kind = kPlanElevator;
  // Fields writes this in place of the one-byte label, as two UTF-16 units behind the FF FE FF
  // mark.
  lift.wideLabel = u"\u5927\u9580";
  // The high bit marks a class reference and the rest is its index. Classes and objects share one
  // numbering that starts at 1, so the class is 1 and the door is 2.
  archive.Word(0x8001);  // the class named first
  archive.Fields(lift);
  test::ArchivedObject box;
  box.kind = kPlanMailbox;
  // Too long for a one-byte length: 300 is stored as FF followed by the 16-bit 2C 01.
  box.note = std::string(300, 'n');
  archive.Word(0x7FFF);  // the long tag of the same class
  // The same class index 1, with the class mark moved to the top bit of the 32-bit tag.
  archive.Dword(0x80000001u);
  archive.Fields(box);
  test::WriteFileBytes(dir.File("old.pic"), archive.bytes);

  PlanContent read;
  const PlanReadResult result = ReadPlanFile(wxString::FromUTF8(dir.File("old.pic")), read);
  EXPECT_EQ(result.status, PlanReadStatus::OlderForm);
  EXPECT_EQ(read.picture, "back.png");
  ASSERT_EQ(read.objects.size(), 3u);
  const CPopIORec& o = *read.objects[0];
  EXPECT_EQ(o.m_strName, "Door\\Door_A_M");
  EXPECT_EQ(o.m_strLabel, "Front");
  EXPECT_EQ(o.m_strNote, "Second.pic");
  EXPECT_EQ(o.m_nKind, kPlanReader);
  EXPECT_EQ(o.m_nNode, 7);
  EXPECT_EQ(o.m_byReserved4, 4);
  EXPECT_EQ(o.m_byReserved5, 5);
  EXPECT_EQ(o.m_nSubKind, 1);
  EXPECT_EQ(o.m_byReserved6, 6);
  EXPECT_EQ(o.m_nPoint, 999999999u);
  EXPECT_EQ(o.m_fScale, 2.5f);
  EXPECT_EQ(o.m_fOffset, -1.0f);
  EXPECT_EQ(o.m_pos, (std::array<uint16_t, 6>{100, 101, 102, 103, 104, 105}));
  EXPECT_EQ(o.m_wFlags, 1);
  EXPECT_EQ(o.m_color, (std::array<uint8_t, 4>{10, 20, 30, 40}));
  EXPECT_EQ(o.m_wReserved2, 0x5678);
  // What the older form does not carry.
  EXPECT_EQ(o.m_nArea, 0);
  // PlanArchiveBuilder::Fields writes nothing for these, so the reader has to leave them at zero.
  EXPECT_EQ(o.m_wReserved1, 0);
  EXPECT_EQ(o.m_dwReserved3, 0u);
  EXPECT_EQ(o.m_nSymbol, 0);
  EXPECT_EQ(o.m_nLetter, 0);
  EXPECT_EQ(o.m_nSize, 0);
  EXPECT_EQ(read.objects[1]->m_strLabel, wxString::FromUTF8("大門"));
  EXPECT_EQ(read.objects[1]->m_nKind, kPlanElevator);
  EXPECT_EQ(read.objects[2]->m_strNote, wxString(300, 'n'));

  // Written again, the plan has the current form.
  ASSERT_EQ(WritePlanFile(wxString::FromUTF8(dir.File("old.pic")), read), 0);
  // The new file replaces the older one under the same path, so the magic shows that the form on
  // disk really changed.
  const std::string written = test::ReadFileBytes(dir.File("old.pic"));
  ASSERT_GE(written.size(), 2u);
  EXPECT_EQ(written.substr(0, 2), std::string("\x05\x21", 2));
  PlanContent again;
  EXPECT_EQ(ReadPlanFile(wxString::FromUTF8(dir.File("old.pic")), again).status, PlanReadStatus::Read);
  EXPECT_EQ(again.objects.size(), 3u);
}

// An older-form file that ends early or holds anything but the plan's objects is no plan.
TEST(PlanFile, DamagedOlderFormIsNoPlan) {
  test::TempDir dir;
  // Puts the picture path and a count of 2 before whatever the callback archives. The count stays
  // 2 even if the callback writes fewer objects.
  const auto plan = [](const std::function<void(test::PlanArchiveBuilder&)>& objects) {
    test::PlanArchiveBuilder archive;
    archive.Narrow("back.png");
    archive.Word(2);
    objects(archive);
    return archive.bytes;
  };
  const test::ArchivedObject object;
  // The valid archive that the cut and the trailing-byte cases are made from: the class named at
  // the first object and referred to at the second.
  const std::string whole = plan([&](test::PlanArchiveBuilder& a) {
    a.NewClass();
    a.Fields(object);
    a.Word(0x8001);
    a.Fields(object);
  });
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"cut inside the second object", whole.substr(0, whole.size() - 3)},
      {"another class", plan([&](test::PlanArchiveBuilder& a) {
         a.NewClass("CDib");
         a.Fields(object);
       })},
      {"another schema", plan([&](test::PlanArchiveBuilder& a) {
         a.NewClass("CPopIORec", 1);
         a.Fields(object);
       })},
      {"the first object again", plan([&](test::PlanArchiveBuilder& a) {
         a.NewClass();
         a.Fields(object);
         // A tag without the class bit refers to an object already read. Index 1 went to the
         // class, so 2 is the first object, standing here where the second should be.
         a.Word(2);
       })},
      {"no object", plan([&](test::PlanArchiveBuilder& a) { a.Word(0); })},
      {"a class never named", plan([&](test::PlanArchiveBuilder& a) {
         // Refers to class 1 before any class has been named.
         a.Word(0x8001);
         a.Fields(object);
       })},
      {"a string longer than the file", std::string("\xFF\xF0\xFF", 3) + "back"},
      {"bytes after the last object", whole + std::string("\x00\x01", 2)},
      {"a byte after the last object", whole + std::string(1, '\0')},
  };
  // The unchanged archive must read as the older form first; otherwise the refusals below could
  // come from a mistake in the builder and would prove nothing about the damage.
  PlanContent good;
  test::WriteFileBytes(dir.File("case.pic"), whole);
  ASSERT_EQ(ReadPlanFile(wxString::FromUTF8(dir.File("case.pic")), good).status, PlanReadStatus::OlderForm);
  ASSERT_EQ(good.objects.size(), 2u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::WriteFileBytes(dir.File("case.pic"), c.bytes);
    PlanContent read;
    // Unlike a cut file of the current form, which keeps its whole records, a damaged older one
    // gives no objects at all, even when the first could be read.
    EXPECT_EQ(ReadPlanFile(wxString::FromUTF8(dir.File("case.pic")), read).status, PlanReadStatus::OtherForm);
    EXPECT_TRUE(read.objects.empty());
    EXPECT_EQ(test::ReadFileBytes(dir.File("case.pic")), c.bytes);
  }
}

// The new content is prepared in a temporary file named like the plan with "tmp" appended, so a
// write that fails there must return non-zero and leave the plan's bytes alone.
TEST(PlanFile, FailedWriteKeepsTheOldFile) {
  test::TempDir dir;
  PlanContent plan;
  plan.objects.push_back(SampleObject(1));
  const wxString path = wxString::FromUTF8(dir.File("p.pic"));
  ASSERT_EQ(WritePlanFile(path, plan), 0);
  const std::string before = test::ReadFileBytes(dir.File("p.pic"));
  // The temporary file's name taken by a folder: the write cannot start.
  ASSERT_EQ(::mkdir((dir.File("p.pic") + "tmp").c_str(), 0755), 0);
  // A second object makes the new content differ from the old, 824 bytes against 476, so a write
  // that went through after all would be noticed.
  plan.objects.push_back(SampleObject(2));
  EXPECT_NE(WritePlanFile(path, plan), 0);
  EXPECT_EQ(test::ReadFileBytes(dir.File("p.pic")), before);
}

}  // namespace
}  // namespace vigil
