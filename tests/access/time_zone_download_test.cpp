// The time-zone editor's download of its table to the stand-in's controllers over
// loopback: the frames each family receives, the refusal of a controller without zones
// and the Retry/Cancel prompt of a zone the controller refuses.
#include "access/timezone/time_zone_controller_download.h"
#include "beep_recorder.h"
#include "download_fixture.h"

#include <cstring>

#include <wx/filefn.h>

namespace vigil::test {
namespace {

constexpr uint8_t kSixtyFourZones = 10;  // family 0
constexpr uint8_t kNoZones = 19;         // family 9
constexpr uint8_t kTwelveZones = 20;     // family 10

class ZoneTableDownload : public DownloadFixture {
 protected:
  void SetUp() override {
    DownloadFixture::SetUp();
    std::memset(m_zones, 0, sizeof m_zones);
    // Link and holiday flag share one byte: 0x80 for the holiday bit and 0x40 for link 64 give the
    // C0 expected in the frame of zone 0.
    m_zones[0].linkHoliday = kTimeZoneHolidayBit | 64;  // end of chain, holidays allowed
    m_zones[1].linkHoliday = 5;
    m_zones[1].level = 9;
    // Times are minutes since midnight: 8 x 60 + 30 = 510 and 17 x 60 + 45 = 1065.
    m_zones[1].day[0][0] = 510;   // Sunday 08:30
    m_zones[1].day[0][1] = 1065;  // to 17:45
  }
  ZoneDownloadResult Download(uint8_t node) {
    const ZoneDownloadTarget target{0, node, FamilyOfNode(node)};
    // m_count keeps the last count reported, while m_steps adds up over the whole test, so a
    // second Download in one test would go on from the first.
    const ZoneDownloadProgress shown{[this](int count) { m_count = count; }, [this] { ++m_steps; }};
    return DownloadZoneTable(*link, store, m_zones, target, shown);
  }
  // Reads the store afresh, so it shows what was really saved and not the table in m_zones.
  TimeZoneRecord StoredZone(int z) {
    TimeZoneRecord zones[kTimeZoneCount] = {};
    EXPECT_TRUE(store.ReadTimeZones(zones));
    return zones[z];
  }

  TimeZoneTable m_zones;
  int m_count = 0;
  int m_steps = 0;
};

TEST_F(ZoneTableDownload, EveryZoneGoesOutWithItsTimesHighByteFirstAndIsStoredFirst) {
  BeepRecorder beeps;
  ASSERT_EQ(ZoneDownloadResult::kSent, Download(kSixtyFourZones));
  EXPECT_EQ(beeps.Sounds(), std::vector<std::string>{"MessageBeep"});
  const std::vector<std::string> bodies = Bodies(kSixtyFourZones, 0x2A);
  ASSERT_EQ(64u, bodies.size());
  EXPECT_EQ(64, m_count);
  EXPECT_EQ(64, m_steps);
  EXPECT_EQ("0A2A0001C000", bodies[0].substr(0, 12));
  // Node 0A, command 2A and zone 01 lead the body; link 05 and level 09 stand before the times,
  // 510 as 01FE and 1065 as 0429.
  EXPECT_EQ("0A2A0101050901FE0429", bodies[1].substr(0, 20));
  // Six bytes come before the times, then 7 days x 2 times x 2 bytes = 28.
  EXPECT_EQ(68u, bodies[1].size());  // 34 bytes
  EXPECT_EQ("01FE0429", Dump(kSixtyFourZones).items.at("timezone 1").substr(4, 8));
  EXPECT_EQ(1065, StoredZone(1).day[0][1]);
  EXPECT_TRUE(prompts.texts.empty());
}

TEST_F(ZoneTableDownload, TwelveZoneControllersGetTwelveZonesWithBoundedLinks) {
  ASSERT_EQ(ZoneDownloadResult::kSent, Download(kTwelveZones));
  const std::vector<std::string> bodies = Bodies(kTwelveZones, 0x2A);
  ASSERT_EQ(12u, bodies.size());
  EXPECT_EQ(12, m_steps);
  // Link 64 would point past a table of twelve zones, so it goes out as 12: 0x80 | 12 = 0x8C.
  EXPECT_EQ("142A00018C00", bodies[0].substr(0, 12));  // end of chain as 12, holiday kept
  EXPECT_EQ("142A01010509", bodies[1].substr(0, 12));  // link 5 unchanged
  EXPECT_EQ("142A0B", bodies[11].substr(0, 6));
}

TEST_F(ZoneTableDownload, ControllerWithoutZonesIsRefusedAndNothingIsStoredOrSent) {
  BeepRecorder beeps;
  EXPECT_EQ(ZoneDownloadResult::kNoZones, Download(kNoZones));
  EXPECT_TRUE(beeps.Sounds().empty());
  ASSERT_EQ(1u, prompts.texts.size());
  EXPECT_EQ("The Controller cann't support Time Zone Function !", prompts.texts[0]);
  EXPECT_TRUE(Bodies(kNoZones, 0x2A).empty());
  // The table in memory has level 9 here, so a 0 proves that the refusal came before the store was
  // written.
  EXPECT_EQ(0, StoredZone(1).level);
}

TEST_F(ZoneTableDownload, AStoreThatFailsIsToldOnceAndTheZonesStillGoOut) {
  // The zone file's place is taken by a folder, so the table cannot be stored.
  const wxString zoneFile = wxString::FromUTF8(data + "Default.zon");
  // The file must go first, as a folder cannot be made under a name that is still taken.
  ASSERT_TRUE(wxRemoveFile(zoneFile));
  ASSERT_TRUE(wxMkdir(zoneFile));
  BeepRecorder beeps;
  EXPECT_EQ(ZoneDownloadResult::kSent, Download(kSixtyFourZones));
  EXPECT_EQ(1u, prompts.texts.size());
  EXPECT_EQ(64u, Bodies(kSixtyFourZones, 0x2A).size());
  EXPECT_EQ(beeps.Sounds(), std::vector<std::string>{"MessageBeep"});
}

TEST_F(ZoneTableDownload, CancelAfterARefusedZoneSendsNothingMore) {
  // No answer is queued for the prompt, which then counts as Cancel.
  ASSERT_EQ("OK", sim->Control("NODESTATUS 0 10 2"));
  BeepRecorder beeps;
  EXPECT_EQ(ZoneDownloadResult::kCancelled, Download(kSixtyFourZones));
  EXPECT_EQ(beeps.Sounds(), std::vector<std::string>{"MessageBeep"}) << "a cancelled download beeps too";
  EXPECT_EQ(1u, Bodies(kSixtyFourZones, 0x2A).size());
  // The refused zone still counts as a step, although no other zone follows it.
  EXPECT_EQ(1, m_steps);
  ASSERT_EQ(1u, prompts.texts.size());
  EXPECT_EQ("資料下載時發生錯誤 687(00):408E(010)\n請確定網路中有一個\n且只有一個控制器被設為主要控制器",
            prompts.texts[0]);
}

TEST_F(ZoneTableDownload, RetrySendsTheSameFrameAgainAndCarriesOn) {
  ASSERT_EQ("OK", sim->Control("NODESTATUS 0 10 2"));
  prompts.answers = {IDRETRY};
  // Runs while the prompt is open and lifts the refusal before Retry is answered; otherwise the
  // second try would be refused as well.
  prompts.beforeAnswer = [this](size_t) { sim->Control("NODESTATUS 0 10 -1"); };
  EXPECT_EQ(ZoneDownloadResult::kSent, Download(kSixtyFourZones));
  const std::vector<std::string> bodies = Bodies(kSixtyFourZones, 0x2A);
  ASSERT_EQ(65u, bodies.size());
  EXPECT_EQ(bodies[0], bodies[1]);
  // Steps count zones, not tries: 65 frames went out, but the repeated one adds no step.
  EXPECT_EQ(64, m_steps);
}

}  // namespace
}  // namespace vigil::test
