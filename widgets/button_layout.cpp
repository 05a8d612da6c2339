/*
 * Splits a button between image and caption by giving each a box, its content plus margins, and
 * clipping the boxes to the button before placing anything. A caller first gets the caption size
 * from CalcCaptionSize and passes it to CalcButtonLayout, which places the parts side by side or
 * stacked. CalcContentSize goes the other way, from content to button size, with the same margins.
 * No state is kept between calls; a part with a zero side counts as absent and yields an empty
 * rectangle.
 */
#include "widgets/button_layout.h"

#include <algorithm>

namespace vigil::widgets {

// BS_CENTER is BS_LEFT and BS_RIGHT together, so styles are compared by their masked value; a test
// for the BS_LEFT bit alone would also accept a centred style.
uint32_t HorizontalAlignment(uint32_t style) {
  const uint32_t h = style & BS_HORZ_MASK;
  return h == 0 ? BS_CENTER : h;
}

uint32_t VerticalAlignment(uint32_t style) {
  const uint32_t v = style & BS_VERT_MASK;
  return v == 0 ? BS_VCENTER : v;
}

// Along the axis shared with the image the caption gets all the room left, not just what it
// measured. With BS_VCENTER, client 100x30, image 16x16 and caption 80x13, the area runs from 7 to
// 93, loses 16 + 3, and the result is 67x13. Without an image the measured size is returned
// unclipped; the layout functions clip it later.
Size CalcCaptionSize(uint32_t style, Size client, Size image, Size measured) {
  if (measured.cx == 0 && measured.cy == 0) return {};
  if (image.cx == 0 || image.cy == 0) return measured;
  Rect area{kTextMarginX, kTextMarginY, client.cx - kTextMarginX, client.cy - kTextMarginY};
  if (VerticalAlignment(style) == BS_VCENTER) {
    area.right -= image.cx + 3;
    if (area.right < area.left) area = {};
    return {area.Width(), std::min(measured.cy, area.Height())};
  }
  area.bottom -= image.cy + 4;
  if (area.bottom < area.top) area = {};
  return {std::min(measured.cx, area.Width()), area.Height()};
}

namespace {

// A part squeezed to nothing in one direction becomes the all-zero rectangle, so its computed
// position is dropped.
Rect MakeRect(int32_t x, int32_t y, Size draw) {
  if (draw.cx == 0 || draw.cy == 0) return {};
  return {x, y, x + draw.cx, y + draw.cy};
}

// The caption claims its width first and the image gets the rest. The caption box holds only one
// horizontal margin, because the image's margin separates the two. Button 100x30, image 16x16 and
// caption 67x13 give boxes 26 and 74 wide, which fill the 100 exactly: image at (5, 7), caption at
// (26, 8).
ButtonLayout SideBySide(uint32_t style, Size button, Size image, Size caption) {
  const int32_t W = button.cx;
  const int32_t H = button.cy;
  Size imageBox{image.cx + 2 * kImageMargin, image.cy + 2 * kImageMargin};
  Size captionBox{caption.cx + kTextMarginX, caption.cy + 2 * kTextMarginY};
  Size imageDraw = image;
  Size captionDraw = caption;

  if (captionBox.cx > W) {
    captionBox.cx = W;
    captionDraw.cx = std::max(0, W - kTextMarginX);
  }
  if (captionBox.cy > H) {
    captionBox.cy = H;
    captionDraw.cy = std::max(0, H - 2 * kTextMarginY);
  }
  const int32_t rest = W - captionBox.cx;
  if (imageBox.cx > rest) {
    imageBox.cx = rest;
    imageDraw.cx = std::max(0, rest - 2 * kImageMargin);
  }
  if (imageBox.cy > H) {
    imageBox.cy = H;
    imageDraw.cy = std::max(0, H - 2 * kImageMargin);
  }
  // With no image left to separate from, the caption needs a margin on both sides, so a second one
  // is taken off its width.
  if (imageDraw.cx == 0) captionDraw.cx = std::max(0, captionBox.cx - 2 * kTextMarginX);

  int32_t imageX;
  int32_t captionX;
  // BS_LEFT puts the caption first and the image after it; BS_RIGHT and BS_CENTER both put the
  // image first.
  if (HorizontalAlignment(style) == BS_LEFT) {
    captionX = kTextMarginX;
    imageX = captionBox.cx + kImageMargin;
  } else {
    imageX = kImageMargin;
    captionX = imageBox.cx != 0 ? imageBox.cx : kTextMarginX;
  }
  const int32_t captionY = (H - captionBox.cy) / 2 + kTextMarginY;
  const int32_t imageY = (H - imageBox.cy) / 2 + kImageMargin;
  return {MakeRect(imageX, imageY, imageDraw), MakeRect(captionX, captionY, captionDraw)};
}

// Also places a lone image or caption, whatever the vertical alignment. Here the caption claims
// height first and the image is cut to what remains.
ButtonLayout Stacked(uint32_t style, Size button, Size image, Size caption) {
  const int32_t W = button.cx;
  const int32_t H = button.cy;
  const bool hasImage = image.cx != 0 && image.cy != 0;
  Size captionBox{};
  if (caption.cx != 0 && caption.cy != 0) {
    captionBox = {caption.cx + 2 * kTextMarginX, caption.cy + kTextMarginY};
  }
  Size imageBox{};
  if (hasImage) imageBox = {image.cx + 2 * kImageMargin, image.cy + 2 * kImageMargin};
  // Beside an image the caption box has one vertical margin, the image's own margin being the
  // other; alone it needs both.
  if (!hasImage) captionBox.cy += kTextMarginY;
  Size imageDraw = image;
  Size captionDraw = caption;

  if (captionBox.cy > H) {
    captionBox.cy = H;
    captionDraw.cy = std::max(0, hasImage ? H - kTextMarginY : H - 2 * kTextMarginY);
  }
  if (captionBox.cx > W) {
    captionBox.cx = W;
    captionDraw.cx = std::max(0, W - 2 * kTextMarginX);
  }
  if (imageBox.cx > W) {
    imageBox.cx = W;
    imageDraw.cx = std::max(0, W - 2 * kImageMargin);
  }
  const int32_t rest = H - captionBox.cy;
  if (imageBox.cy > rest) {
    imageBox.cy = rest;
    imageDraw.cy = std::max(0, rest - 2 * kImageMargin);
  }

  int32_t imageX;
  int32_t captionX;
  switch (HorizontalAlignment(style)) {
    case BS_LEFT:
      imageX = kImageMargin;
      captionX = kTextMarginX;
      break;
    case BS_RIGHT:
      // The box includes both margins, so adding one back leaves the other at the edge: width 100
      // and image 32 give 100 + 5 - 42 = 63, and the image ends at 95.
      imageX = W + kImageMargin - imageBox.cx;
      captionX = W + kTextMarginX - captionBox.cx;
      break;
    default:
      imageX = (W - imageBox.cx) / 2 + kImageMargin;
      captionX = (W - captionBox.cx) / 2 + kTextMarginX;
      break;
  }
  int32_t imageY;
  int32_t captionY;
  switch (VerticalAlignment(style)) {
    case BS_TOP:
      imageY = kImageMargin;
      captionY = imageBox.cy > 0 ? imageBox.cy : kTextMarginY;
      break;
    // BS_BOTTOM turns the stack over: the caption goes to the top and the image to the bottom,
    // while a caption without an image goes to the bottom itself.
    case BS_BOTTOM:
      imageY = H - imageDraw.cy - kImageMargin;
      captionY = imageBox.cy != 0 ? kTextMarginY : H - captionDraw.cy - kTextMarginY;
      break;
    default: {
      const int32_t half = (H - imageBox.cy - captionBox.cy) / 2;
      imageY = half + kImageMargin;
      captionY = imageBox.cy > 0 ? half + imageBox.cy : half + kTextMarginY;
      break;
    }
  }
  return {MakeRect(imageX, imageY, imageDraw), MakeRect(captionX, captionY, captionDraw)};
}

}  // namespace

ButtonLayout CalcButtonLayout(uint32_t style, bool pressed, Size button, Size image,
                              Size caption) {
  ButtonLayout layout = (VerticalAlignment(style) == BS_VCENTER && image.cx > 0 && caption.cx > 0)
                            ? SideBySide(style, button, image, caption)
                            : Stacked(style, button, image, caption);
  if (pressed) {
    if (!layout.image.IsEmpty()) layout.image.Offset(kPressedOffset, kPressedOffset);
    if (!layout.caption.IsEmpty()) layout.caption.Offset(kPressedOffset, kPressedOffset);
  }
  return layout;
}

// Sized so that CalcCaptionSize hands the measured caption back uncut. Image 32x32 and caption
// 50x13 give 99x42 side by side, where 99 - 14 - 35 leaves 50 again, and 64x61 stacked, where 61 -
// 12 - 36 leaves 13.
Size CalcContentSize(uint32_t style, Size image, Size measured) {
  const bool hasImage = image.cy != 0;
  const bool hasCaption = measured.cy != 0;
  if (VerticalAlignment(style) == BS_VCENTER) {
    if (!hasImage) return {measured.cx + 2 * kTextMarginX, measured.cy + 2 * kTextMarginY};
    const Size imagePart{image.cx + 2 * kImageMargin, image.cy + 2 * kImageMargin};
    if (!hasCaption) return imagePart;
    return {imagePart.cx + measured.cx + kTextMarginX,
            std::max(imagePart.cy, measured.cy + 2 * kTextMarginY)};
  }
  Size imagePart{};
  Size captionPart{};
  if (hasImage) imagePart = {image.cx + 2 * kImageMargin, image.cy + 2 * kImageMargin};
  if (!hasImage) {
    captionPart = {measured.cx + 2 * kTextMarginX, measured.cy + 2 * kTextMarginY};
  } else if (hasCaption) {
    captionPart = {measured.cx + 2 * kTextMarginX, measured.cy + kTextMarginY};
  }
  Size result{std::max(imagePart.cx, captionPart.cx), imagePart.cy + captionPart.cy};
  if (result.cy == 0) result.cy = 12;
  if (result.cx == 0) result.cx = 14;
  return result;
}

}  // namespace vigil::widgets
