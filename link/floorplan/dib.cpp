#include "link/floorplan/dib.h"

#include "platform/message_box.h"
#include "widgets/dib_format.h"
#include "widgets/dib_reader.h"

#include <wx/log.h>

#include <array>

namespace vigil {

namespace {

constexpr uint32_t kFileHeaderSize = 14;

}  // namespace

bool IsStoredBitmapForm(const widgets::BmpFileLayout& layout, const widgets::BitmapInfoHeader& header,
                        bool planPicture) {
  if (layout.headerSize != widgets::kInfoHeaderSize) return false;
  if (planPicture && header.biCompression != widgets::BI_RGB) return false;
  if (header.biWidth <= 0 || layout.height <= 0) return false;
  // The file header and the information header take 54 bytes; the colour masks and the
  // colour table must end at or before the pixels.
  const uint64_t tableEnd = kFileHeaderSize + uint64_t{widgets::kInfoHeaderSize} +
                            widgets::MaskSize(header) + uint64_t{widgets::PaletteSize(header)};
  return layout.offBits >= 54 && tableEnd <= layout.offBits;
}

bool CDib::ReadSection(const wxString& path) {
  widgets::BmpFileLayout layout;
  if (m_dib.Read(path, &layout) && IsStoredBitmapForm(layout, m_dib.Header(), true)) return true;
  m_dib.Empty();
  AfxMessageBox(wxString::Format("ReadSection error on %s", path), MB_OK | MB_ICONERROR);
  return false;
}

bool CDib::ReadFromFile(wxFFile& file) {
  widgets::BmpFileLayout layout;
  bool read = false;
  if (file.IsOpened()) {
    widgets::FileByteSource source(file.fp());
    read = m_dib.Read(source, &layout, true, true) && IsStoredBitmapForm(layout, m_dib.Header(), false);
  }
  if (read) return true;
  m_dib.Empty();
  AfxMessageBox("Read error", MB_OK | MB_ICONERROR);
  return false;
}

bool CDib::WriteToFile(wxFFile& file) {
  bool written = false;
  wxLogNull quiet;  // the failure is reported once, in the message below
  if (!m_dib.IsEmpty() && file.IsOpened()) {
    const widgets::BitmapInfoHeader h = m_dib.Header();
    // The packed block holds the header, the masks and the colour table, then the pixels.
    const std::vector<uint8_t>& packed = m_dib.Packed();
    const size_t headersSize = h.biSize + widgets::MaskSize(h) + widgets::PaletteSize(h);
    std::array<uint8_t, kFileHeaderSize> fileHeader{};
    widgets::StoreLe16(fileHeader.data(), widgets::kBitmapFileType);
    // The file size field is left 0, as these files have always been written.
    widgets::StoreLe32(fileHeader.data() + 10, static_cast<uint32_t>(kFileHeaderSize + headersSize));
    written = file.Write(fileHeader.data(), fileHeader.size()) == fileHeader.size() &&
              file.Write(packed.data(), packed.size()) == packed.size() && file.Flush();
  }
  if (written) return true;
  AfxMessageBox(wxString::Format("Write error on %s", file.GetName()), MB_OK | MB_ICONERROR);
  return false;
}

bool CDib::Serialize(DibArchive& archive) {
  archive.Flush();
  return archive.IsStoring() ? WriteToFile(archive.GetFile()) : ReadFromFile(archive.GetFile());
}

}  // namespace vigil
