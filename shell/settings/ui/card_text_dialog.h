#pragma once
// The card text format dialog: the layout of the user and card text file (column
// letters and titles, separator, folder and file name, address range) and the times of
// the automatic import and export, all kept in the profile section "Settings".
#include "shell/settings/card_text_format.h"

#include <wx/dialog.h>

#include <functional>

class wxButton;

namespace vigil {

class Profile;

class DlgCardTextFormat : public wxDialog {
 public:
  static constexpr int IDD = 1712;
  static constexpr int IDC_FOLDER = 2047;
  static constexpr int IDC_LINK_PDF = 2341;  // "PDF", "FAQ", "VIDEO": 2341 to 2343
  static constexpr int IDC_FILE_NAME = 2048;
  static constexpr int IDC_DOWNLOAD = 2049;
  static constexpr int IDC_START = 2050;
  static constexpr int IDC_END = 2051;
  static constexpr int IDC_AUTO_IMPORT = 2046;
  static constexpr int IDC_AUTO_EXPORT = 2052;
  // Column positions 1 to 22, field letters "A" to "W" (none for "M").
  static const int kOrderIds[kCardTextPositions];
  static const int kTitleIds[kCardTextFields];
  // Separators 0 to 3; import times 1 and 2; export times 1 to 6.
  static const int kSeparatorIds[4];
  static const int kImportTimeIds[2];
  static const int kExportTimeIds[kCardExportTimes];

  // `reloadExportTimes` (may be empty) makes the running schedule take the new export
  // times after a save.
  DlgCardTextFormat(wxWindow* parent, Profile& profile, bool chineseSystem,
                    std::function<void()> reloadExportTimes);

 private:
  void Show(const CardTextFormat& format);
  // The dialog's values, or false after the validation message.
  bool Collect(CardTextFormat& format);
  void OnFolder(wxCommandEvent& event);
  void OnOK(wxCommandEvent& event);

  Profile& m_profile;
  std::function<void()> m_reloadExportTimes;
  CardTextFormat m_shown;
};

}  // namespace vigil
