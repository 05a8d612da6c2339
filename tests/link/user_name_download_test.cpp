// A user's alias and begin date (family 21: validity dates) to the stand-in's
// controllers, alone or after his download, and the failures asked or logged.
#include <gtest/gtest.h>

#include <fstream>

#include "download_fixture.h"
#include "link/download/user/user_download.h"
#include "link/download/user/user_name_download.h"

namespace vigil::test {
namespace {

constexpr uint32_t kAddress = 7;

class UserNameDownloadTest : public DownloadFixture {
 protected:
  UserRecord Sample() const {
    UserRecord rec = User(kAddress);
    StoreU16Field(rec.alias, "Alice");
    rec.accMode = 0x80;  // no validity period
    rec.beginYear = 2023, rec.beginMonth = 9, rec.beginDay = 15;
    rec.endYear = 2031, rec.endMonth = 6, rec.endDay = 20;
    return rec;
  }
  bool Send(uint8_t node, const UserRecord& rec, bool bulk = false, bool logFailures = false) {
    return DownloadUserNameAndDates(Context(), 0, node, bulk, logFailures, kAddress, rec);
  }
};

TEST_F(UserNameDownloadTest, EachFamilyKeepsTheAliasAndDatesItTakes) {
  const UserRecord rec = Sample();
  UserRecord valid = rec;
  valid.accMode |= 0x04;
  const struct {
    const char* what;
    uint8_t node;
    const UserRecord& rec;
    bool bulk;
    const char* item;
    const char* value;
  } cases[] = {
      {"name frame (family 7)", 17, rec, false, "alias 7", "416C696365202020202020"},
      {"name frame (family 7)", 17, rec, false, "startdate 7", "5E79"},
      {"name frame, bulk (family 19)", 29, rec, true, "startdate 7", "5F79"},
      {"no validity (family 21)", 31, rec, false, "dates 7", "000101630C1F"},
      {"validity (family 21)", 103, valid, false, "dates 7", "17090F1F0614"},
      {"model 0: begin date only (family 22)", 32, rec, false, "startdate 7", "17090F"},
      {"model C5: alias (family 22)", 101, rec, false, "alias 7", "416C6963652020202020202020202020"},
      {"model C5: begin date (family 22)", 101, rec, false, "startdate 7", "17090F"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Send(c.node, c.rec, c.bulk)) << c.what;
    EXPECT_EQ(c.value, Dump(c.node).items[c.item]) << c.what;
  }
  EXPECT_FALSE(Dump(32).items.count("alias 7"));
  EXPECT_TRUE(Bodies(32, 0x2E).empty());
  EXPECT_TRUE(prompts.texts.empty());
}

// Family 22: a query reply that ends before the model (byte 16) is a failed try; the try
// after it reads the model C5 and the alias goes out, as with the whole reply (above).
TEST_F(UserNameDownloadTest, AQueryReplyWithoutTheModelIsAFailedTry) {
  ASSERT_FALSE(Dump(101).items.count("alias 7"));
  ASSERT_EQ("OK", sim->Control("REPLY FF005AA5" "00" "02" "65" "03"));
  ASSERT_TRUE(Send(101, Sample()));
  EXPECT_EQ("416C6963652020202020202020202020", Dump(101).items["alias 7"]);
  EXPECT_TRUE(prompts.texts.empty());
}

TEST_F(UserNameDownloadTest, ARefusedNameFrameIsLoggedOrAsked) {
  EXPECT_EQ("OK", sim->Control("NODESTATUS 0 17 2"));
  const UserRecord rec = Sample();
  EXPECT_FALSE(Send(17, rec, false, true));
  EXPECT_TRUE(prompts.texts.empty());
  std::ifstream log(data + "DownloadLog.txt", std::ios::binary);
  std::string line;
  ASSERT_TRUE(std::getline(log, line));
  EXPECT_EQ("(00:017) ", line.substr(0, 9));
  EXPECT_EQ(" Download User(00007) name failed !\r", line.substr(28));
  EXPECT_EQ(1u, Bodies(17, 0x4D).size());

  // Asked: Retry sends it once more, Cancel ends.
  prompts.answers = {IDRETRY, IDCANCEL};
  EXPECT_FALSE(Send(17, rec));
  EXPECT_EQ((std::vector<std::string>(2, "Download User(00007) name failed !")), prompts.texts);
  EXPECT_EQ(3u, Bodies(17, 0x4D).size());
}

TEST_F(UserNameDownloadTest, AFamily22QueryFailureNamesTheStatusThatCame) {
  const UserRecord rec = Sample();
  EXPECT_EQ("OK", sim->Control("NODESTATUS 0 32 5"));
  EXPECT_FALSE(Send(32, rec, false, true));  // asked even with logged failures
  ASSERT_EQ(1u, prompts.texts.size());
  EXPECT_EQ("Download User(00007:(Code:05)) alias failed, please update f/w to 3.4 or later !", prompts.texts[0]);
  EXPECT_TRUE(Bodies(32, 0x2B).empty());

  // No reply at all: the code shown is FF, not a status that never came.
  EXPECT_EQ("OK", sim->Control("NODESTATUS 0 32 -1"));
  EXPECT_EQ("OK", sim->Control("SILENT 0 32 1"));
  EXPECT_FALSE(Send(32, rec));
  ASSERT_EQ(2u, prompts.texts.size());
  EXPECT_EQ("Download User(00007:(Code:ff)) alias failed, please update f/w to 3.4 or later !", prompts.texts[1]);
}

TEST_F(UserNameDownloadTest, NamesAndDatesAloneStoreTheUserAndReachOnlyFamiliesThatKeepThem) {
  NodeSelectionMap selection;
  for (int node : {10, 17, 31}) selection.Select(0, node, true);
  table->area[0].NodeStatus[17] = 131;  // not tested here: the frames go out anyway
  UserRecord rec = Sample();
  UserDownload download(Context(), 50000);
  ASSERT_TRUE(download.NamesAndDatesToSelectedNodes(selection, kAddress, rec));
  UserRecord stored;
  ASSERT_TRUE(store.ReadUserRecord(store.m_odbc, kAddress, stored));
  EXPECT_EQ("Alice", LoadU16Field(stored.alias));
  EXPECT_EQ("5F79", Dump(17).items.at("startdate 7"));
  EXPECT_EQ("000101630C1F", Dump(31).items.at("dates 7"));
  EXPECT_TRUE(Bodies(10, 0x4D).empty());

  // A user the store cannot keep (past its records) is not sent anywhere.
  EXPECT_FALSE(download.NamesAndDatesToSelectedNodes(selection, 60000, rec));
  EXPECT_EQ((std::vector<std::string>{"User 60000 could not be stored; his alias and begin date were not sent."}),
            prompts.texts);
  EXPECT_EQ(1u, Bodies(17, 0x4D).size());
}

}  // namespace
}  // namespace vigil::test
