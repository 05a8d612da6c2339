#include "access/user/photo/ui/qr_code_printing.h"

#include "access/user/photo/qr_code_image.h"
#include "access/user/photo/user_qr_code.h"
#include "platform/message_box.h"
#include "platform/utf16_field.h"
#include "platform/profile.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/print.h>

#include <algorithm>

namespace vigil {

namespace {

constexpr int kPageMargin = 25;

class QrCodePrintout : public wxPrintout {
 public:
  QrCodePrintout(const wxString& title, const wxImage& image, const wxString& caption)
      : wxPrintout(title), m_bitmap(image), m_caption(caption) {}

  bool HasPage(int page) override { return page == 1; }
  void GetPageInfo(int* minPage, int* maxPage, int* fromPage, int* toPage) override {
    *minPage = *maxPage = *fromPage = *toPage = 1;
  }
  bool OnPrintPage(int page) override {
    wxDC* dc = GetDC();
    if (page != 1 || !dc || !m_bitmap.IsOk()) return false;
    int pageWidth = 0;
    int pageHeight = 0;
    dc->GetSize(&pageWidth, &pageHeight);
    const int side = std::max(pageWidth - 2 * kPageMargin, 1);
    // The code is drawn at its own size under a scale, so a printer of many dots per
    // inch never gets a page-sized copy of the picture.
    const double scale = double(side) / m_bitmap.GetWidth();
    dc->SetUserScale(scale, scale);
    dc->DrawBitmap(m_bitmap, wxCoord(kPageMargin / scale), wxCoord(kPageMargin / scale));
    dc->SetUserScale(1, 1);
    dc->SetFont(wxFontInfo(12).Family(wxFONTFAMILY_SWISS));
    dc->SetTextForeground(*wxBLACK);
    dc->DrawText(m_caption, kPageMargin, kPageMargin * 2 + side);
    return true;
  }

 private:
  wxBitmap m_bitmap;
  wxString m_caption;
};

}  // namespace

bool PrintQrImage(wxPrinterBase& printer, wxWindow* parent, const wxImage& image, const wxString& caption,
                  const wxString& documentName) {
  QrCodePrintout printout(documentName, image, caption);
  if (printer.Print(parent, &printout, false)) return true;
  AfxMessageBox("No printer found!");
  return false;
}

bool PrintUserQrCode(wxPrinterBase& printer, wxWindow* parent, int address, const UserRecord& user, bool abaNumber) {
  QrImage qr;
  if (!MakeQrImage(UserQrText(user, abaNumber), qr)) {
    AfxMessageBox("Error loading bitmap!");
    return false;
  }
  wxImage image(qr.side, qr.side, false);
  std::copy(qr.pixels.begin(), qr.pixels.end(), image.GetData());
  // The document carries the path of the print picture in the picture folder.
  const wxString document = QrImagePath(AppProfile().GetProfileString("Files", "PopGra"), "QRPrn_", address);
  return PrintQrImage(printer, parent, image, LoadU16Field(user.name), document);
}

bool PrintUserQrCodeOnPrinter(const wxString& printerName, wxWindow* parent, int address, const UserRecord& user,
                              bool abaNumber) {
  if (printerName.empty()) {
    AfxMessageBox("No printer found!");
    return false;
  }
  // The printer with its own paper, whatever the print set-up chose; without a dialog
  // nobody chooses the pages: the one page is set here.
  wxPrintData printerData;
  printerData.SetPrinterName(printerName);
  wxPrintDialogData data{printerData};
  data.SetFromPage(1);
  data.SetToPage(1);
  wxPrinter printer(&data);
  return PrintUserQrCode(printer, parent, address, user, abaNumber);
}

}  // namespace vigil
