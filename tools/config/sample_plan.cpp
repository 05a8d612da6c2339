#include "tools/config/sample_plan.h"

#include "link/floorplan/plan_file.h"
#include "tools/config/bitmap_bytes.h"
#include "tools/config/canvas.h"
#include "tools/config/file_bytes.h"

#include <wx/filename.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace vigil::config {

namespace {

struct Colour {
  uint8_t r, g, b;
};

// A picture of 24-bit pixels, rows from the top.
class Picture : public Canvas<Colour> {
 public:
  using Canvas::Canvas;

  // The picture as a BMP file: 24 bits a pixel, rows from the bottom, each padded to
  // four bytes.
  std::string Bmp() const {
    const uint32_t row = uint32_t(Width() * 3 + 3) & ~3u;
    const uint32_t bits = row * uint32_t(Height());
    std::string file;
    PutLe(file, 0x4D42, 2);  // "BM"
    PutLe(file, 14 + 40 + bits, 4);
    PutLe(file, 0, 4);
    PutLe(file, 14 + 40, 4);
    file += InfoHeaderBytes(Width(), Height(), 24, 0, bits, 0);
    for (int y = Height() - 1; y >= 0; --y) {
      std::string line;
      for (int x = 0; x < Width(); ++x) {
        const Colour c = At(x, y);
        line += char(c.b);
        line += char(c.g);
        line += char(c.r);
      }
      line.resize(row, '\0');
      file += line;
    }
    return file;
  }
};

constexpr Colour kBlack{0, 0, 0};
constexpr Colour kFloor{226, 222, 208};
constexpr Colour kWall{64, 66, 78};
constexpr Colour kCarPark{170, 174, 170};
constexpr int kWidth = 640;
constexpr int kHeight = 400;
constexpr int kWallThickness = 8;
constexpr int kSymbolSize = 24;
const char kFloorFile[] = "Demo plan.bmp";
const char kSymbolName[] = "Demo\\Door";

// The head office: a lobby with the main entrance, the server room behind a door, the
// back door, and the car park with its gate.
Picture Floor() {
  Picture floor(kWidth, kHeight, kFloor);
  floor.Fill(440, 0, kWidth, kHeight, kCarPark);
  const int w = kWallThickness;
  floor.Fill(0, 0, 440, w, kWall);                // north
  floor.Fill(0, kHeight - w, 440, kHeight, kWall);  // south
  floor.Fill(0, 0, w, kHeight, kWall);            // west
  floor.Fill(440 - w, 0, 440, kHeight, kWall);    // east, between the building and the car park
  floor.Fill(260, 0, 260 + w, 240, kWall);        // the server room's west wall
  floor.Fill(260, 240, 440, 240 + w, kWall);      // its south wall
  // Openings where the doors are.
  floor.Fill(150, kHeight - w, 210, kHeight, kFloor);   // main entrance
  floor.Fill(440 - w, 300, 440, 360, kFloor);           // back door to the car park
  floor.Fill(330, 240, 380, 240 + w, kFloor);           // server room door
  floor.Fill(kWidth - 100, kHeight - 6, kWidth - 20, kHeight, kWall);  // the car park gate
  return floor;
}

// A door symbol in `colour` with a dark door leaf on its left, on a black (transparent)
// frame.
Picture Symbol(Colour colour) {
  Picture symbol(kSymbolSize, kSymbolSize, kBlack);
  symbol.Fill(2, 2, kSymbolSize - 2, kSymbolSize - 2, colour);
  symbol.Fill(4, 4, 10, 20, Colour{uint8_t(colour.r / 2), uint8_t(colour.g / 2), uint8_t(colour.b / 2)});
  symbol.Fill(7, 11, 9, 13, Colour{250, 250, 250});  // the handle
  return symbol;
}

struct SampleDoor {
  const char* label;
  uint8_t node;
  uint16_t x, y;  // the symbol's top left corner on the floor
};

// Doors of area 0 of the demo network (its door 1 each).
constexpr SampleDoor kDoors[] = {
    {"Main entrance", 1, 168, 364},
    {"Back door", 2, 420, 318},
    {"Server room", 3, 343, 228},
    {"Car park gate", 5, 568, 364},
};

}  // namespace

bool WriteSamplePlan(const wxString& dataFolder, const wxString& pictureFolder, wxString& error) {
  const wxString symbols = pictureFolder + "Demo/";
  if (!wxFileName::Mkdir(symbols, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) {
    error = "cannot make the folder " + symbols;
    return false;
  }
  const Colour pictures[] = {{150, 150, 150}, {40, 190, 80}, {240, 200, 20}, {230, 60, 40}};
  for (size_t i = 0; i < std::size(pictures); ++i) {
    if (!WriteFileBytes(symbols + wxString::Format("Door%zu.bmp", i), Symbol(pictures[i]).Bmp(), error)) return false;
  }
  if (!WriteFileBytes(dataFolder + kFloorFile, Floor().Bmp(), error)) return false;

  PlanContent plan;
  plan.picture = kFloorFile;
  for (const SampleDoor& door : kDoors) {
    auto object = std::make_unique<CPopIORec>();
    object->m_strName = kSymbolName;
    object->m_nArea = 0;
    object->m_nNode = door.node;
    object->m_nKind = kPlanReader;
    object->m_nPoint = 1;
    object->m_strLabel = door.label;
    object->m_color = {20, 40, 110, 0};
    object->m_nSize = 0;
    const uint16_t labelY = door.y > kHeight - 60 ? uint16_t(door.y - 34) : uint16_t(door.y + kSymbolSize + 2);
    object->m_pos = {door.x, door.y, uint16_t(door.x - 10), labelY, door.x, door.y};
    plan.objects.push_back(std::move(object));
  }
  const wxString path = dataFolder + "Default.pic";
  if (const int code = WritePlanFile(path, plan); code != 0) {
    error = wxString::Format("cannot write %s: %s", path, wxString::FromUTF8(std::strerror(code)));
    return false;
  }
  return true;
}

}  // namespace vigil::config
