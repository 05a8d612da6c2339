// What a live record hands to the live actions, and when.
#include "event_test_data.h"
#include "eventlog/decode/event_decoder.h"
#include "eventlog/reader/event_reader.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <deque>

namespace vigil::test {
namespace {

// Records every call; the camera answers from a queue (kNoSnapshot when empty).
class RecordingActions : public EventLiveActions {
 public:
  std::deque<uint8_t> marks;
  std::vector<std::string> captions;
  std::vector<LiveEvent> decoded;
  std::vector<LiveEvent> finished;
  std::vector<std::string> finishedDetails;

  // The caption is kept before the queue is looked at, so captions lists each request, also one
  // answered with kNoSnapshot. An empty captions list therefore means that the decoder asked for
  // no snapshot.
  uint8_t RequestCapture(const EventRecord&, uint64_t, const wxString& caption) override {
    captions.push_back(caption.utf8_string());
    if (marks.empty()) return kNoSnapshot;
    const uint8_t m = marks.front();
    marks.pop_front();
    return m;
  }
  void OnEventDecoded(const LiveEvent& event) override { decoded.push_back(event); }
  void OnRowFinished(const LiveEvent& event) override {
    finished.push_back(event);
    finishedDetails.push_back(event.row->text[9].utf8_string());
  }
};

// Decodes records as the live tail does. Tests change doc after the decoder is built and the next
// Live call follows the change, so set options before the record that needs them.
class LiveDecoder : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenTestProfile(dir.Path());
    FillInstallation(lookup, doc);
    settings.maxUsers = lookup.maxUsers;
    settings.dataFolder = wxString::FromUTF8(dir.Path() + "/");
  }
  // Appends a row: m_nRowCount is the place after the last one, so successive records land in rows
  // 0, 1 and so on, unless one gives no row. The last argument, true, makes the call a live one.
  void Live(const RecordBuilder& b, uint64_t recIndex = 41) {
    record = b.Build();
    CopyEventPayload(record);
    decoder.DecodeEvent(decoder.m_nRowCount, recIndex, true);
  }

  TempDir dir;
  TableLookup lookup;
  EventDocumentState doc;
  EventDecoderSettings settings;
  EventRecord record{};
  EventRowTable rows;
  RecordingActions actions;
  // Declared last because it is built from the members above: C++ constructs members in this order
  // and destroys them in reverse, so they outlive the decoder.
  CEventDecoder decoder{record, rows, lookup, settings, doc, &actions};
};

// The mark the camera returns goes into byte 93, and its low digit becomes the number in brackets:
// 0xA5 gives [05]. The 1 put at byte 17 shows as 00001, and column 10 gets the default index of
// Live, 41.
TEST_F(LiveDecoder, AnAcceptedSnapshotMarksTheRecordAndTheRow) {
  actions.marks.push_back(0xA5);
  Live(RecordBuilder().Code(3).Be16(17, 1));
  EXPECT_EQ(record.LOG_IMAGE, 0xA5) << "the live tail writes byte 93 back";
  EXPECT_EQ(rows.Text(0, 9).utf8_string(), "[05]00001:00000");
  EXPECT_EQ(rows.Text(0, 10).utf8_string(), "41");
  EXPECT_EQ(actions.captions, (std::vector<std::string>{"(M03)無效卡片"}));
}

// No mark is queued, so RequestCapture answers kNoSnapshot and byte 93 keeps what the record
// brought.
TEST_F(LiveDecoder, WithoutACameraTheStoredMarkStillShows) {
  Live(RecordBuilder().Code(3).Byte(93, 0xA3));
  EXPECT_EQ(record.LOG_IMAGE, 0xA3);
  EXPECT_EQ(rows.Text(0, 9).utf8_string(), "[03]00000:00000");
  EXPECT_EQ(rows.Text(0, 10).utf8_string(), "41");
  Live(RecordBuilder().Code(3).Byte(93, 0x20));
  EXPECT_EQ(rows.Text(1, 10).utf8_string(), "") << "0x20 is no snapshot mark";
}

TEST_F(LiveDecoder, SnapshotCaptionsByGroup) {
  Live(RecordBuilder().Code(11).User(12));            // access: the user's name
  Live(RecordBuilder().Code(5).User(12));             // refused: the name
  Live(RecordBuilder().Code(5).User(600));            // refused, no user: the text
  Live(RecordBuilder().Code(65));                     // global card: no snapshot
  Live(RecordBuilder().Code(16));                     // exit button: no snapshot
  EXPECT_EQ(actions.captions,
            (std::vector<std::string>{"Alice", "Alice", "(M05)通行門組錯誤 : 不准由此門進出"}));
}

// The limit starts at hour 9, so the 08:00 record falls outside it. In the last record byte 8, the
// month, is 0.
TEST_F(LiveDecoder, ARecordThatGivesNoRowRaisesNothing) {
  doc.options.TimeLimit = 1;
  doc.options.HourStr = 9;
  Live(RecordBuilder().Code(17).Time(8, 0, 0));  // filtered out
  Live(RecordBuilder().Code(25));                // hidden
  Live(RecordBuilder().Code(17).Byte(8, 0));     // no valid date
  EXPECT_TRUE(actions.decoded.empty());
  EXPECT_TRUE(actions.finished.empty());
  EXPECT_TRUE(actions.captions.empty());
}

TEST_F(LiveDecoder, ARecordOfAnotherTypeRaisesNoNotification) {
  // Neither a controller event nor a message: the row has only its number and time, and
  // of the live actions only the tail's (sound category 0, no confirmation) follows.
  Live(RecordBuilder().Code(17).User(12).Byte(98, 2));
  // Checked first: the record did give a row, so the empty decoded list comes from its type and
  // not from a dropped record.
  ASSERT_EQ(rows.Count(), 1u);
  EXPECT_TRUE(actions.decoded.empty()) << "no event or message notification";
  ASSERT_EQ(actions.finished.size(), 1u);
  EXPECT_EQ(actions.finished[0].soundCategory, 0);
  EXPECT_FALSE(actions.finished[0].alarmClass);
  EXPECT_TRUE(actions.captions.empty());
}

TEST_F(LiveDecoder, ADamagedRecordGivesItsRowAndRaisesNothing) {
  RecordBuilder damaged = RecordBuilder().Code(17).User(12);
  // Bytes 0 to 36 stay as built, so the code and the time are still there; the fill from byte 37
  // on is what marks the damage.
  for (size_t i = 37; i < sizeof(EventRecord); ++i) damaged.Byte(i, kFragmentFill);
  Live(damaged);
  ASSERT_EQ(rows.Count(), 1u);
  EXPECT_EQ(rows.Text(0, 8), "Damaged record");
  EXPECT_TRUE(actions.decoded.empty());
  EXPECT_TRUE(actions.finished.empty());
  EXPECT_TRUE(actions.captions.empty());
}

TEST_F(LiveDecoder, AReportCallRaisesNothing) {
  record = RecordBuilder().Code(17).Build();
  // The last argument, false, marks a call that is not live. Through Live, the same code 17 does
  // raise actions.
  decoder.DecodeEvent(0, 0, false);
  EXPECT_EQ(rows.Count(), 1u);
  EXPECT_TRUE(actions.decoded.empty());
  EXPECT_TRUE(actions.finished.empty());
}

TEST_F(LiveDecoder, TheEventDescribesSoundPlanMailAndClass) {
  Live(RecordBuilder().Code(17).Byte(13, 0).Byte(14, 0x80).Byte(10, 4));
  Live(RecordBuilder().Code(29).Node(6).Byte(10, 40));
  Live(RecordBuilder().Code(29).Node(6).Byte(10, 0).Byte(13, 1));
  Live(RecordBuilder().Code(54).Node(9).Byte(11, 0xA1).Byte(12, 5).Byte(13, 3).Time(8, 1, 2));
  Live(RecordBuilder().Code(90).Byte(10, 2).Byte(14, 3));
  Live(RecordBuilder().Code(5).User(12));
  Live(RecordBuilder().Message(22));
  // Both lists have one entry for each record above, so finished[n] belongs to Live call n,
  // counted from 0.
  ASSERT_EQ(actions.decoded.size(), 7u);
  ASSERT_EQ(actions.finished.size(), 7u);

  const LiveEvent& alarm = actions.finished[0];
  EXPECT_EQ(alarm.group, 'G');
  EXPECT_EQ(alarm.soundCategory, 15);
  EXPECT_TRUE(alarm.alarmClass);
  EXPECT_TRUE(alarm.alarmMail);
  EXPECT_TRUE(alarm.planLookup);
  EXPECT_EQ(alarm.planPoint, 4u);
  EXPECT_EQ(alarm.planMask, 128u);

  EXPECT_EQ(actions.finished[1].soundCategory, 12) << "reader 40 has no per-point sound";
  EXPECT_TRUE(actions.finished[1].soundFile.empty());
  EXPECT_EQ(actions.finished[2].soundCategory, 10);
  EXPECT_EQ(actions.finished[2].soundFile.utf8_string(), "CtlPp010060001Off.wav");
  EXPECT_EQ(actions.finished[2].planPoint, 24u) << "families 2, 3, 4, 13 count from 24";
  EXPECT_EQ(actions.finished[2].planMask, 1u);

  // The sound file and the plan share the number 1797, which is 512 + 1285. The 1285 is 5 * 256 +
  // 5, from the top three bits of byte 11 (0xA1 >> 5 = 5) and from byte 12 (5).
  const LiveEvent& point = actions.finished[3];
  EXPECT_EQ(point.soundCategory, 11);
  EXPECT_EQ(point.soundFile.utf8_string(), "CtlPp010091797Off.wav");
  EXPECT_EQ(point.popupTitle.utf8_string(), "Pump");
  EXPECT_EQ(point.popupText.utf8_string(), "08:01:02DO Off");
  EXPECT_EQ(point.planPoint, 1797u);
  EXPECT_EQ(point.planMask, 2u);

  const LiveEvent& mailbox = actions.finished[4];
  EXPECT_TRUE(mailbox.mailboxMail);
  EXPECT_FALSE(mailbox.planLookup) << "a closed mailbox opens no plan";
  EXPECT_EQ(mailbox.soundCategory, 1);

  const LiveEvent& refused = actions.finished[5];
  EXPECT_TRUE(refused.errorClass);
  EXPECT_FALSE(refused.alarmClass);
  EXPECT_TRUE(refused.userRead);
  EXPECT_EQ(refused.userAddress, 12);

  const LiveEvent& offline = actions.finished[6];
  EXPECT_TRUE(offline.message);
  EXPECT_EQ(offline.code, 22);
  EXPECT_TRUE(offline.alarmMail);
  EXPECT_EQ(offline.soundCategory, 4);
}

// The row is taken out after OnRowFinished has run: the call is recorded although the table and
// m_nRowCount are back at 0.
TEST_F(LiveDecoder, ARowThatIoOnlyRemovesHasStillPlayedItsSound) {
  doc.options.Msg687Only = 1;
  Live(RecordBuilder().Code(16));
  EXPECT_EQ(rows.Count(), 0u);
  EXPECT_EQ(decoder.m_nRowCount, 0u);
  ASSERT_EQ(actions.finished.size(), 1u);
  EXPECT_EQ(actions.finished[0].soundCategory, 9);
}

// View type 4 holds back OnRowFinished, while OnEventDecoded still comes.
TEST_F(LiveDecoder, AMultiDayViewPlaysNothing) {
  doc.viewType = 4;
  Live(RecordBuilder().Code(17));
  EXPECT_EQ(actions.decoded.size(), 1u);
  EXPECT_TRUE(actions.finished.empty());
}

}  // namespace
}  // namespace vigil::test
