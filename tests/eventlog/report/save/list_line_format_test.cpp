// The lines a save writes straight from rows against the lines FormatLine builds as text
// and the toolkit converts: the same bytes for texts of every length around the widths
// and the runs the writer copies several characters at a time, with non-ASCII characters
// at every position of such a run, never a byte written past the room asked for, and no
// line where a text holds no character.
#include "eventlog/report/save/list_line_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vigil {
namespace {

// A text of `length` ASCII letters with `special` put in at `at` (when at < length).
wxString TextWith(size_t length, size_t at, wchar_t special) {
  wxString text;
  for (size_t i = 0; i < length; ++i) text += i == at ? special : wchar_t(L'a' + i % 26);
  return text;
}

constexpr size_t kGuardBytes = 64;
constexpr char kGuard = 0x5A;

// The line as the writer puts it into room of BytesAtMost bytes, followed by guard bytes
// that must stay as they were: the writer writes past the line's end, never past its room.
std::string WrittenLine(const LineLayout& layout, const EventRow& row, bool& written) {
  const Utf8LineWriter writer(layout);
  const size_t room = writer.BytesAtMost(row);
  std::vector<char> buffer(room + kGuardBytes, kGuard);
  char* end = writer.Put(buffer.data(), row);
  EXPECT_EQ(std::string(buffer.data() + room, kGuardBytes), std::string(kGuardBytes, kGuard));
  written = end != nullptr;
  return written ? std::string(buffer.data(), end) : std::string();
}

std::string FormattedLine(const LineLayout& layout, const EventRow& row) {
  const wxString line = FormatLine(layout, [&row](int column) { return row.Text(column); });
  const wxScopedCharBuffer utf8 = line.utf8_str();
  return std::string(utf8.data(), utf8.length());
}

TEST(ListLineFormat, WrittenLinesAreTheFormattedLinesInUtf8) {
  LineLayout layout = PaddedFields({5, 8, 0, 16, 1, 12});
  layout[1].zeroPad = true;
  // A separator longer than one wide store, and one that is not ASCII.
  layout[2].separator = wxString::FromUTF8("<-- a separator past sixteen bytes -->");
  layout[4].separator = wxString::FromUTF8("\xC2\xA7");
  const std::vector<wchar_t> specials = {L'\u00E9', L'\u6B63', wchar_t(0x1F600), L'\u007F'};
  int lines = 0;
  for (size_t length : {0, 1, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 24, 33}) {
    for (wchar_t special : specials) {
      for (size_t at = 0; at <= length; ++at) {
        EventRow row;
        for (int column = 0; column < int(layout.size()); ++column)
          row.SetText(column, TextWith(length + size_t(column), at + size_t(column) % 3, special));
        bool written = false;
        const std::string line = WrittenLine(layout, row, written);
        ASSERT_TRUE(written) << "length " << length << " at " << at;
        ASSERT_EQ(line, FormattedLine(layout, row)) << "length " << length << " at " << at;
        ++lines;
      }
    }
  }
  EXPECT_GT(lines, 500);
}

TEST(ListLineFormat, LinesOfFourByteCharactersStayInTheirRoom) {
  // Four bytes a character is the most the room allows for: the room is tight, and the
  // padding after a short text is written with a wide store.
  LineLayout layout = PaddedFields({6, 20, 3});
  layout[0].zeroPad = true;
  for (size_t length = 0; length <= 6; ++length) {
    EventRow row;
    for (int column = 0; column < int(layout.size()); ++column)
      row.SetText(column, wxString(length, wchar_t(0x1F600)));
    bool written = false;
    const std::string line = WrittenLine(layout, row, written);
    ASSERT_TRUE(written) << "length " << length;
    EXPECT_EQ(line, FormattedLine(layout, row)) << "length " << length;
  }
}

TEST(ListLineFormat, ATextHoldingNoCharacterWritesNoLine) {
  const LineLayout layout = PaddedFields({10, 10});
  for (const wchar_t bad : {wchar_t(0xD800), wchar_t(0xDFFF), wchar_t(0x110000)}) {
    for (size_t at : {0, 5, 8, 11}) {
      EventRow row;
      row.SetText(0, TextWith(12, 99, L' '));
      row.SetText(1, TextWith(12, at, bad));
      bool written = true;
      WrittenLine(layout, row, written);
      EXPECT_FALSE(written) << "value " << unsigned(bad) << " at " << at;
    }
  }
}

}  // namespace
}  // namespace vigil
