// Layout arithmetic of the bitmap button, the caption/tip split of its text, the grey
// mapping of its disabled image and the fitting of preview pictures.
#include "widgets/button_layout.h"
#include "widgets/fit_rect.h"
#include "widgets/grey_map.h"
#include "widgets/text_parts.h"

#include <gtest/gtest.h>

namespace vigil::widgets {

// googletest finds PrintTo through the argument's type, and that lookup does not see into an
// unnamed namespace, so both overloads stand outside the one below. A failed comparison then shows
// coordinates instead of raw bytes.
void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
void PrintTo(const Size& s, std::ostream* os) { *os << "(" << s.cx << ", " << s.cy << ")"; }

namespace {

// One row of the layout table, filled by position, so the field order must match the rows. An
// expected rectangle written as {} means that part gets no place.
struct LayoutCase {
  // Becomes part of the googletest name, so it must be unique within the suite and free of spaces
  // and punctuation.
  const char* name;
  uint32_t style;
  // Pressing moves what is placed by 2 pixels right and down, so an image at (5, 9) is expected at
  // (7, 11); an empty rectangle stays empty.
  bool pressed;
  Size button;
  Size image;
  Size measured;  // caption measured on one line
  Rect image_rect;
  Rect caption_rect;
};

class ButtonLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// The caption size from the first call feeds the second, so a row checks both together. For
// IconAndCaption the caption starts at 5 + 32 + 5 = 42 and ends at 100 - 7 = 93, and the image top
// is (50 - 32) / 2 = 9.
TEST_P(ButtonLayoutTest, PlacesImageAndCaption) {
  const LayoutCase& c = GetParam();
  const Size caption = CalcCaptionSize(c.style, c.button, c.image, c.measured);
  const ButtonLayout layout = CalcButtonLayout(c.style, c.pressed, c.button, c.image, caption);
  EXPECT_EQ(layout.image, c.image_rect);
  EXPECT_EQ(layout.caption, c.caption_rect);
}

// The image keeps 5 pixels from the edges, the caption 7 at the sides and 6 above and below. In
// BottomStacked the image therefore ends at 80 - 5 = 75 and the caption at 80 - 7 = 73, with its
// bottom at 59 - 5 = 54.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonLayoutTest,
    ::testing::Values(
        // Icon left and vertically centred, caption from icon width + 10 to W - 7.
        LayoutCase{"IconAndCaption", 0, false, {100, 50}, {32, 32}, {40, 13},
                   {5, 9, 37, 41}, {42, 18, 93, 31}},
        LayoutCase{"IconAndCaptionPressed", 0, true, {100, 50}, {32, 32}, {40, 13},
                   {7, 11, 39, 43}, {44, 20, 95, 33}},
        // No room for the caption: the image box is cut to the button, the icon is
        // still drawn from (5, 5).
        LayoutCase{"TooSmallForCaption", 0, false, {40, 40}, {32, 32}, {40, 13},
                   {5, 5, 35, 35}, {}},
        // A button no wider than the icon + 17 pixels centres the icon alone.
        LayoutCase{"IconPlus17", 0, false, {49, 42}, {32, 32}, {40, 13},
                   {8, 5, 40, 37}, {}},
        // One pixel wider leaves a one-pixel caption beside the icon.
        LayoutCase{"IconPlus18", 0, false, {50, 42}, {32, 32}, {40, 13},
                   {5, 5, 37, 37}, {42, 14, 43, 27}},
        LayoutCase{"CaptionOnlyCentred", 0, false, {100, 30}, {0, 0}, {40, 13},
                   {}, {30, 8, 70, 21}},
        LayoutCase{"IconOnlyCentred", 0, false, {60, 50}, {32, 32}, {0, 0},
                   {14, 9, 46, 41}, {}},
        LayoutCase{"Nothing", 0, false, {60, 50}, {0, 0}, {0, 0}, {}, {}},
        LayoutCase{"NothingPressedStaysEmpty", 0, true, {60, 50}, {0, 0}, {0, 0}, {}, {}},
        // Left alignment puts the image right of the caption.
        LayoutCase{"LeftAligned", BS_LEFT, false, {100, 50}, {32, 32}, {40, 13},
                   {63, 9, 95, 41}, {7, 18, 58, 31}},
        // Top alignment stacks image over caption; the caption gets the area's height.
        LayoutCase{"TopStacked", BS_TOP, false, {80, 80}, {16, 16}, {30, 13},
                   {32, 5, 48, 21}, {25, 26, 55, 74}},
        LayoutCase{"BottomStacked", BS_BOTTOM | BS_RIGHT, false, {80, 80}, {16, 16}, {30, 13},
                   {59, 59, 75, 75}, {43, 6, 73, 54}}),
    [](const auto& info) { return std::string(info.param.name); });

// There is no button size here: the calculation runs the other way, from the image and the caption
// to the size that holds both.
struct ContentCase {
  const char* name;
  uint32_t style;
  Size image;
  Size measured;
  Size expected;
};

class ContentSizeTest : public ::testing::TestWithParam<ContentCase> {};

// SideBySide adds up to 5 + 32 + 5 + 30 + 7 = 79 wide, and its height is the larger of 32 + 10 and
// 13 + 12, so 42.
TEST_P(ContentSizeTest, FitsImageAndCaption) {
  const ContentCase& c = GetParam();
  EXPECT_EQ(CalcContentSize(c.style, c.image, c.measured), c.expected);
}

// Stacked swaps the directions: 5 + 32 + 5 + 13 + 6 = 61 high, and as wide as the wider part, 30 +
// 14 = 44. With neither part the caption's margins remain, 14 by 12.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentSizeTest,
    ::testing::Values(
        ContentCase{"SideBySide", 0, {32, 32}, {30, 13}, {79, 42}},
        ContentCase{"SideBySideTallCaption", 0, {16, 16}, {30, 40}, {63, 52}},
        ContentCase{"CaptionOnly", 0, {0, 0}, {30, 13}, {44, 25}},
        ContentCase{"IconOnly", 0, {32, 32}, {0, 0}, {42, 42}},
        ContentCase{"Empty", 0, {0, 0}, {0, 0}, {14, 12}},
        ContentCase{"Stacked", BS_TOP, {32, 32}, {30, 13}, {44, 61}},
        ContentCase{"StackedCaptionOnly", BS_BOTTOM, {0, 0}, {30, 13}, {44, 25}},
        ContentCase{"StackedIconOnly", BS_TOP, {32, 32}, {0, 0}, {42, 42}},
        ContentCase{"StackedEmpty", BS_TOP, {0, 0}, {0, 0}, {14, 12}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CaptionSizeTest, AreaNarrowerThanImageLeavesNoCaption) {
  EXPECT_EQ(CalcCaptionSize(0, {40, 40}, {32, 32}, {40, 13}), (Size{0, 0}));
  // The width left is 100 - 42 - 7 = 51, and the height is cut from 13 to 20 - 12 = 8.
  EXPECT_EQ(CalcCaptionSize(0, {100, 20}, {32, 32}, {40, 13}), (Size{51, 8}));
  EXPECT_EQ(CalcCaptionSize(BS_TOP, {80, 30}, {32, 32}, {40, 13}), (Size{0, 0}));
  // Without an image the measured width is kept, even where it exceeds the button's 100 pixels.
  EXPECT_EQ(CalcCaptionSize(0, {100, 50}, {0, 0}, {140, 13}), (Size{140, 13}));
}

// Each direction looks at its own bits, so a combined style yields one answer for each.
TEST(AlignmentTest, ZeroBitsMeanCentre) {
  EXPECT_EQ(HorizontalAlignment(0), BS_CENTER);
  EXPECT_EQ(VerticalAlignment(0), BS_VCENTER);
  EXPECT_EQ(HorizontalAlignment(BS_RIGHT | BS_TOP), BS_RIGHT);
  EXPECT_EQ(VerticalAlignment(BS_RIGHT | BS_TOP), BS_TOP);
}

struct PartCase {
  const char* text;
  // Parts count from 1; 0 and numbers past the last part give an empty string.
  int n;
  const char* expected;
};

TEST(TextPartsTest, SplitsAtNewline) {
  const PartCase cases[] = {
      {"X\nY", 1, "X"}, {"X\nY", 2, "Y"},       {"X", 2, ""},   {"X\nY\nZ", 2, "Y"},
      {"X\nY\nZ", 3, "Z"}, {"X\nY\nZ", 4, ""},  {"", 1, ""},    {"X\n", 2, ""},
      {"\nY", 1, ""},   {"X\nY", 0, ""},        {"X", 1, "X"},
  };
  for (const PartCase& c : cases) {
    EXPECT_EQ(ExtractTextPart(c.text, c.n, '\n'), wxString(c.expected))
        << "part " << c.n << " of \"" << c.text << "\"";
  }
}

// An empty tip adds no newline, and the tip ends at a second newline, so Z belongs to neither
// part.
TEST(TextPartsTest, CaptionAndTipRoundTrip) {
  EXPECT_EQ(JoinCaptionAndTip("X", "Y"), "X\nY");
  EXPECT_EQ(JoinCaptionAndTip("X", ""), "X");
  EXPECT_EQ(CaptionPart("X\nY\nZ"), "X");
  EXPECT_EQ(TipPart("X\nY\nZ"), "Y");
  EXPECT_EQ(TipPart("X"), "");
}

// The grey rows pin the band edges from both sides: up to 63 gives 0, 64 to 159 gives 128, 160 to
// 223 gives 192, and 224 upwards gives 255. The pure colours show that the channels weigh
// differently, as blue falls to 0 while red reaches 128.
TEST(GreyMapTest, LuminanceBands) {
  struct Case {
    uint8_t r, g, b, grey;
  };
  const Case cases[] = {
      {0, 0, 0, 0},         {255, 255, 255, 255}, {255, 0, 0, 128},     {0, 255, 0, 128},
      {0, 0, 255, 0},       {63, 63, 63, 0},      {64, 64, 64, 128},    {159, 159, 159, 128},
      {160, 160, 160, 192}, {223, 223, 223, 192}, {224, 224, 224, 255}, {255, 255, 0, 255},
      {0, 255, 255, 192},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GreyLevel(c.r, c.g, c.b), c.grey)
        << "rgb " << int(c.r) << "," << int(c.g) << "," << int(c.b);
  }
}

TEST(GreyMapTest, PixelsBecomeTheirGrey) {
  uint8_t rgb[] = {255, 0, 0, 0, 0, 255, 250, 250, 250};
  // The count is in pixels, not bytes: 3 pixels cover the 9 bytes, which are changed in place.
  GreyRgbPixels(rgb, 3);
  const uint8_t expected[] = {128, 128, 128, 0, 0, 0, 255, 255, 255};
  EXPECT_TRUE(std::equal(std::begin(rgb), std::end(rgb), std::begin(expected)));
}

struct FitCase {
  int sw, sh, aw, ah;
  Rect expected;
};

// A picture is shrunk but not enlarged: 50x80 keeps its size and is centred at (25, 10). For
// 400x300 the result is 100x75, and the odd 25 spare rows put the top at 12, rounded down.
TEST(FitRectTest, ScalesDownLongerSideAndCentres) {
  const FitCase cases[] = {
      {200, 100, 100, 100, {0, 25, 100, 75}},
      {50, 80, 100, 100, {25, 10, 75, 90}},
      {100, 100, 100, 100, {0, 0, 100, 100}},
      {400, 300, 100, 100, {0, 12, 100, 87}},
      {100, 400, 100, 100, {37, 0, 62, 100}},
      {1, 1, 100, 100, {49, 49, 50, 50}},
      // Degenerate pictures and areas give an empty rectangle instead of dividing by 0.
      {0, 0, 100, 100, {}},
      {0, 50, 100, 100, {}},
      {50, 0, 100, 100, {}},
      {-5, 10, 100, 100, {}},
      {50, 50, 0, 100, {}},
      // Large sides do not overflow the products.
      {2000000000, 1000000000, 100, 100, {0, 25, 100, 75}},
  };
  for (const FitCase& c : cases) {
    const Rect r = CalcFitRect(c.sw, c.sh, c.aw, c.ah);
    EXPECT_EQ(r, c.expected) << c.sw << "x" << c.sh << " in " << c.aw << "x" << c.ah;
  }
}

}  // namespace
}  // namespace vigil::widgets
