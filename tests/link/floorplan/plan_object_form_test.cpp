// The object editor's form without its window: values checked before anything changes,
// the symbol list, the symbol base name and the list lines.
#include "link/floorplan/plan_object_form.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace vigil {
namespace {

// ApplyForm tests false when it has stored the form and true when it has refused it, so
// ASSERT_FALSE here means the object was filled.
TEST(PlanObjectForm, NewObjectTakesTheFormsDefaults) {
  CPopIORec object;
  PlanObjectForm form;
  form.kind = kPlanAnalogIo;
  form.subKind = 3;  // "Analog IO" has one sub-kind only
  // The folder does not exist, so the list is the built-in one, whose entry 0 with letter 0 and
  // size 0 gives the name checked below.
  const std::vector<wxString> symbols = ReadSymbolList("/nonexistent/");
  ASSERT_FALSE(ApplyForm(form, symbols, object));
  EXPECT_EQ(object.m_nNode, 1);
  EXPECT_EQ(object.m_nPoint, 0u);
  // Three x, y pairs: (10, 10), (10, 40) and (10, 30).
  EXPECT_EQ(object.m_pos, (std::array<uint16_t, 6>{10, 10, 10, 40, 10, 30}));
  EXPECT_EQ(object.m_fScale, 0.0f);
  EXPECT_EQ(object.m_fOffset, 0.0f);
  EXPECT_EQ(object.m_wFlags & 1, 1) << "no direction chosen: vertical";
  EXPECT_EQ(object.m_nSubKind, 0);
  EXPECT_EQ(object.m_strName, "Alarm\\Alarm_A_XS");
}

// Blanks around a number are accepted and exponents are read, so " 1e3 " is stored as 1000.
TEST(PlanObjectForm, ScaleAndOffsetAreSignedFloatsAndComeBackAsShown) {
  const std::vector<wxString> symbols = ReadSymbolList("/nonexistent/");
  CPopIORec object;
  PlanObjectForm form;
  form.scale = "-2.5";
  form.offset = " 1e3 ";
  ASSERT_FALSE(ApplyForm(form, symbols, object));
  EXPECT_EQ(object.m_fScale, -2.5f);
  EXPECT_EQ(object.m_fOffset, 1000.0f);
}

TEST(PlanObjectForm, ValuesOutOfRangeChangeNothing) {
  const std::vector<wxString> symbols = ReadSymbolList("/nonexistent/");
  struct Case {
    const char* what;
    void (*spoil)(PlanObjectForm&);
  };
  // Limits are probed one step outside: 3841 for 3840, 256 for a colour byte, and symbol 23 where
  // the built-in list ends at index 22. 1e39 is a valid double but exceeds the largest float,
  // about 3.4e38.
  const Case cases[] = {
      {"node 0", [](PlanObjectForm& f) { f.node = "0"; }},
      {"node 255", [](PlanObjectForm& f) { f.node = "255"; }},
      {"point past 999999999", [](PlanObjectForm& f) { f.point = "1000000000"; }},
      {"symbol X past 3840", [](PlanObjectForm& f) { f.symbolX = "3841"; }},
      {"label Y past 2160", [](PlanObjectForm& f) { f.labelY = "2161"; }},
      {"red 256", [](PlanObjectForm& f) { f.red = "256"; }},
      {"A not a number", [](PlanObjectForm& f) { f.scale = "x"; }},
      {"A nan", [](PlanObjectForm& f) { f.scale = "nan"; }},
      {"B inf", [](PlanObjectForm& f) { f.offset = "inf"; }},
      {"A beyond a float", [](PlanObjectForm& f) { f.scale = "1e39"; }},
      {"B beyond a float below", [](PlanObjectForm& f) { f.offset = "-1e39"; }},
      {"node with a sign", [](PlanObjectForm& f) { f.node = "+9"; }},
      {"label of 41 characters", [](PlanObjectForm& f) { f.label = wxString('a', 41); }},
      {"symbol past the list", [](PlanObjectForm& f) { f.symbol = 23; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPopIORec object;
    // The form's default node is 1, so a 9 still there afterwards shows that a refused form wrote
    // no node, even when the bad field is a later one.
    object.m_nNode = 9;
    PlanObjectForm form;
    c.spoil(form);
    EXPECT_TRUE(ApplyForm(form, symbols, object));
    EXPECT_EQ(object.m_nNode, 9);
    EXPECT_EQ(object.m_strName, "");
  }
}

TEST(PlanObjectForm, SymbolListAndNames) {
  test::TempDir dir;
  // The short line is skipped without using up a place: the 100 names kept of the 150 run from
  // Sym0 to Sym99.
  std::string lines = "x\n";  // too short to be a name
  for (int i = 0; i < 150; ++i) lines += "Sym" + std::to_string(i) + "\n";
  test::WriteFileBytes(dir.File("VigilSymbols.txt"), lines);
  const std::vector<wxString> symbols = ReadSymbolList(wxString::FromUTF8(dir.Path() + "/"));
  ASSERT_EQ(symbols.size(), 100u);
  EXPECT_EQ(symbols.front(), "Sym0");
  EXPECT_EQ(symbols.back(), "Sym99");
  EXPECT_EQ(ReadSymbolList("/nonexistent/").size(), 23u);
  EXPECT_EQ(SymbolBaseName("Door", "B", "L"), "Door\\Door_B_L");

  CPopIORec object;
  // Kind 9 and sub-kind 5 are out of range. ObjectListLine sets both to 0 in the object itself, so
  // building a line can change the plan's data.
  object.m_nKind = 9;
  object.m_nSubKind = 5;
  object.m_nPoint = 12;
  object.m_strLabel = "Gate";
  object.m_strName = "Door\\Door_B_L";
  EXPECT_EQ(ObjectListLine(object),
            "00:001:0000012:Gate                , Digital IO.DIO State       X:0010,Y:0010(Door\\Door_B_L)");
  EXPECT_EQ(object.m_nKind, 0);
  EXPECT_EQ(object.m_nSubKind, 0);

  // A form made from an object stores the same object back.
  object.m_nKind = kPlanInterphone;
  object.m_nSubKind = 21;
  // The name is rebuilt from these indices, not copied: 7 is Door, letter 1 is B and size 3 is L,
  // which must agree with the m_strName set above.
  object.m_nSymbol = 7;
  object.m_nLetter = 1;
  object.m_nSize = 3;
  CPopIORec copy;
  ASSERT_FALSE(ApplyForm(FormFromObject(object), ReadSymbolList("/nonexistent/"), copy));
  EXPECT_EQ(copy.m_nSubKind, 21);
  EXPECT_EQ(copy.m_nPoint, 12u);
  EXPECT_EQ(copy.m_strName, "Door\\Door_B_L");
}

}  // namespace
}  // namespace vigil
