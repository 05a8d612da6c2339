// The demo's sample plan as the program shows it: written by the settings tool, it opens
// with its floor and its door symbols, and a door that opens in the stand-in blinks.
#include "plan_view_fixture.h"
#include "tools/config/sample_plan.h"

#include <gtest/gtest.h>

namespace vigil::test {
namespace {

constexpr uint32_t kClosedGrey = 0x969696;

TEST_F(PlanView, TheSamplePlanShowsItsDoorsOverItsFloor) {
  const wxString data = wxString::FromUTF8(dir.Path() + "/");
  wxString error;
  ASSERT_TRUE(config::WriteSamplePlan(data, data + "PopGra/", error)) << error;
  wxDocument* doc = OpenFloorPlan(*planTemplate, "Default.pic");
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(messages.Texts().empty()) << messages.Texts()[0];
  auto* view = wxDynamicCast(doc->GetFirstView(), CClientView);
  ASSERT_NE(view, nullptr);
  view->Activate(true);
  auto& objects = view->Document()->Objects();
  ASSERT_EQ(objects.size(), 4u);
  for (const auto& object : objects) EXPECT_EQ(object->m_nImages, 4) << object->m_strLabel;
  ASSERT_TRUE(WaitUntil([&] { return view->IsLiveMode(); }));
  CPopIORec& entrance = *objects[0];
  EXPECT_EQ(entrance.m_strLabel, "Main entrance");
  EXPECT_EQ(SymbolColour(view, entrance, "sample_plan_closed", true), kClosedGrey);

  // Node 1's door opens in the stand-in: its symbol leaves the closed picture.
  SetDoorInStandIn(0x20);
  ASSERT_TRUE(WaitUntil([&] { return entrance.m_nState == 0x20; }));
  EXPECT_NE(SymbolColour(view, entrance, "sample_plan_entrance_open", false), kClosedGrey);
}

}  // namespace
}  // namespace vigil::test
