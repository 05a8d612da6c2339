#pragma once
// Layout of the bitmap button: where its image and caption go inside the button, how
// much room the caption gets, and the size that fits image and caption. Pure integer
// arithmetic on sizes measured by the window class.
#include "widgets/geometry.h"

#include <cstdint>

namespace vigil::widgets {

// Alignment bits of the button style word.
enum ButtonStyle : uint32_t {
  BS_LEFT = 0x100,
  BS_RIGHT = 0x200,
  BS_CENTER = 0x300,
  BS_TOP = 0x400,
  BS_BOTTOM = 0x800,
  BS_VCENTER = 0xC00,
};
constexpr uint32_t BS_HORZ_MASK = 0x300;
constexpr uint32_t BS_VERT_MASK = 0xC00;

// Horizontal alignment of a style (BS_CENTER when no bit is set).
uint32_t HorizontalAlignment(uint32_t style);
// Vertical alignment of a style (BS_VCENTER when no bit is set).
uint32_t VerticalAlignment(uint32_t style);

// Fixed margins and offsets of the button.
constexpr int32_t kImageMargin = 5;      // each side of the image
constexpr int32_t kTextMarginX = 7;      // left and right of the caption
constexpr int32_t kTextMarginY = 6;      // above and below the caption
constexpr int32_t kFocusInset = 4;       // dotted focus rectangle inside the edge
constexpr int32_t kPressedOffset = 2;    // shift of image and caption while pressed

// The room the caption gets: `measured` is the caption measured on one line (0, 0 for
// an empty caption), `client` the button's client size, `image` the image size.
Size CalcCaptionSize(uint32_t style, Size client, Size image, Size measured);

struct ButtonLayout {
  Rect image;    // empty when nothing is drawn
  Rect caption;  // empty when nothing is drawn
  friend bool operator==(const ButtonLayout&, const ButtonLayout&) = default;
};

// Image and caption rectangles of a button of size `button` (origin 0, 0) for an image
// of size `image` and a caption of size `caption` (from CalcCaptionSize).
ButtonLayout CalcButtonLayout(uint32_t style, bool pressed, Size button, Size image,
                              Size caption);

// The button size that fits `image` and the caption measured on one line.
Size CalcContentSize(uint32_t style, Size image, Size measured);

}  // namespace vigil::widgets
