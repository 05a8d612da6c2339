// The plan file: what is written reads back equal, texts are cut to their fields, and a
// damaged or foreign file is reported without being changed.
#include "link/floorplan/plan_file.h"
#include "link/floorplan/le_bytes.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vigil {
namespace {

std::unique_ptr<CPopIORec> SampleObject(int i) {
  auto o = std::make_unique<CPopIORec>();
  o->m_nArea = i % 16;
  o->m_nNode = uint8_t(200 + i);
  o->m_nKind = uint8_t(i % 8);
  o->m_wReserved1 = 0x1234;
  o->m_wFlags = 1;
  o->m_wReserved2 = 0x5678;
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
  o->m_fScale = 0.25f;
  o->m_fOffset = -7.5f;
  o->m_pos = {uint16_t(i), 2, 3, 4, 5, 65535};
  o->m_nSymbol = 7;
  o->m_nLetter = 23;
  o->m_nSize = 4;
  return o;
}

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

TEST(PlanFile, WrittenPlanReadsBackEqual) {
  test::TempDir dir;
  const wxString path = wxString::FromUTF8(dir.File("Default.pic"));
  PlanContent written;
  written.picture = wxString::FromUTF8("平面圖/一樓.jpg");
  for (int i = 0; i < 3; ++i) written.objects.push_back(SampleObject(i));
  ASSERT_EQ(WritePlanFile(path, written), 0);

  const std::string bytes = test::ReadFileBytes(dir.File("Default.pic"));
  ASSERT_EQ(bytes.size(), 128u + 3 * 348u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x05\x21\x03\x00", 4));
  // Area, node and the kind as a 16-bit field in the first record.
  EXPECT_EQ(bytes.substr(128, 4), std::string("\x00\xC8\x00\x00", 4));

  PlanContent read;
  const PlanReadResult result = ReadPlanFile(path, read);
  EXPECT_EQ(result.status, PlanReadStatus::Read);
  EXPECT_EQ(read.picture, written.picture);
  ASSERT_EQ(read.objects.size(), 3u);
  for (size_t i = 0; i < 3; ++i) ExpectSameStoredFields(*read.objects[i], *written.objects[i]);
  EXPECT_EQ(test::ReadFileBytes(dir.File("Default.pic")), bytes);
}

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
    size_t objects;
  };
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

TEST(PlanFile, FailedWriteKeepsTheOldFile) {
  test::TempDir dir;
  PlanContent plan;
  plan.objects.push_back(SampleObject(1));
  const wxString path = wxString::FromUTF8(dir.File("p.pic"));
  ASSERT_EQ(WritePlanFile(path, plan), 0);
  const std::string before = test::ReadFileBytes(dir.File("p.pic"));
  // The temporary file's name taken by a folder: the write cannot start.
  ASSERT_EQ(::mkdir((dir.File("p.pic") + "tmp").c_str(), 0755), 0);
  plan.objects.push_back(SampleObject(2));
  EXPECT_NE(WritePlanFile(path, plan), 0);
  EXPECT_EQ(test::ReadFileBytes(dir.File("p.pic")), before);
}

}  // namespace
}  // namespace vigil
