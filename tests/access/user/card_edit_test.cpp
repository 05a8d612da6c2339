// The user and card editor window on a private X display, over a file-mode store of
// 50,000 users: the form of the current user, the list of ten around it, navigation by
// spin, typed address and double click, the store from the form, Enter and Esc.
#include "access/user/doorset/ui/user_door_group_set_dialog.h"
#include "access/user/editor/ui/card_edit.h"
#include "access/user/editor/ui/place_within.h"
#include "access/user/photo/ui/user_photo_frame.h"
#include "editor_fixture.h"
#include "file_print_factory.h"
#include "gui_test_support.h"
#include "own_display.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "widgets/shell_open.h"
#include "platform/system_error.h"
#include "widgets/colour_static.h"
#include "widgets/keep_drawn.h"
#include "widgets/progress_bar.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

namespace vigil::test {
namespace {

// Destroys the editor now, while the store it writes to at its end still exists.
void Dispose(CCardEdit* editor) {
  editor->Destroy();
  wxTheApp->ProcessIdle();
}

using widgets::test::CaptureWindow;
using widgets::test::DispatchPending;
using widgets::test::SaveScreenshot;
using widgets::test::WaitForPaint;

class CardEditWindow : public EditorTest {
 protected:
  static constexpr int kUsers = 50000;

  void SetUp() override {
    EditorTest::SetUp();
    m_store.m_nMaxUsers = kUsers;
    ASSERT_TRUE(m_store.InitUserFile());
    ASSERT_TRUE(m_store.InitDepartments());
    ASSERT_TRUE(m_store.InitDutyNames());
    m_main->Bind(EVT_CARDEDIT_CLOSED, [this](wxCommandEvent& e) {
      ++m_closes;
      m_closeCode = e.GetInt();
    });
    Put(0, "Ada", 1, 100);
    Put(1, wxString::FromUTF8("陳大文"), 1, 101);
    Put(kUsers - 1, "Last", 2, 200);
    Put(40000, "Far", 3, 300);
  }
  void Put(int address, const wxString& name, uint16_t site, uint16_t code) {
    UserRecord user;
    FillBlankUserRecord(user);
    StoreU16Field(user.name, name);
    user.tag1 = site;
    user.tag0 = code;
    user.accMode = 0x40;
    ASSERT_TRUE(m_store.WriteUserRecord(m_store.m_odbc, address, user));
  }
  CCardEdit* Open() {
    CardEditContext context;
    context.editor.store = &m_store;
    context.editor.conn = &m_store.m_odbc;
    context.help = {"https://manual.example.test/user.pdf", "https://faq.example.test/?cid=82"};
    context.mainWindow = m_main;
    context.chooseFile = [this](wxWindow*, const FileChoice&) {
      const wxString path = m_chosenPaths.empty() ? wxString() : m_chosenPaths.front();
      if (!m_chosenPaths.empty()) m_chosenPaths.pop_front();
      return path;
    };
    context.chooseAccessDoorReport = [this](wxWindow*, AccessDoorReportRequest& request) {
      request = m_reportRequest;
      return m_reportChosen;
    };
    context.openTextFile = [this](const wxString& path, int& error) {
      m_opened.push_back(path);
      error = m_openError;
      return m_openError == 0;
    };
    context.repaintClock = m_repaintClock;
    context.sendMail = m_sendMail;
    context.editor.canEdit = m_canEdit;
    context.canUseTools = m_canUseTools;
    auto* editor = new CCardEdit(context);
    editor->Show();
    return editor;
  }
  template <typename T>
  static T* Control(CCardEdit& editor, int id) {
    auto* control = dynamic_cast<T*>(editor.FindWindow(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
  }
  static std::vector<wxString> ListAddresses(CCardEdit& editor) {
    auto* list = Control<wxListCtrl>(editor, CCardEdit::IDC_USER_LIST);
    std::vector<wxString> rows;
    for (long row = 0; row < list->GetItemCount(); ++row) rows.push_back(list->GetItemText(row, 0));
    return rows;
  }
  std::string ReadData(const std::string& name) const {
    std::ifstream file(m_data + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  }
  AccessDoorReportRequest m_reportRequest;
  bool m_reportChosen = true;
  BusyProgress::Clock m_repaintClock;
  SendMailFn m_sendMail;
  bool m_canEdit = true;
  bool m_canUseTools = true;
  std::vector<wxString> m_opened;
  int m_openError = 0;  // the viewer's start fails with this error when not 0
  static void Spin(CCardEdit& editor, int position) {
    auto* spin = Control<wxSpinButton>(editor, CCardEdit::IDC_ADDRESS_SPIN);
    spin->SetValue(position);
    wxSpinEvent event(wxEVT_SPIN, spin->GetId());
    event.SetEventObject(spin);
    event.SetPosition(position);
    spin->GetEventHandler()->ProcessEvent(event);
  }
};

TEST_F(CardEditWindow, ShowsTheFirstUserWithTheListAroundItAndSavesScreenshot) {
  CCardEdit* editor = Open();
  EXPECT_EQ(editor->GetTitle(), wxString::FromUTF8("卡片資料設定"));
  EXPECT_EQ(Control<wxTextCtrl>(*editor, CCardEdit::IDC_NAME)->GetValue(), "Ada");
  EXPECT_EQ(Control<wxTextCtrl>(*editor, CCardEdit::IDC_CODE)->GetValue(), "100");
  EXPECT_EQ(Control<wxWindow>(*editor, CCardEdit::IDC_ACTIVE_USERS)->GetLabel(), "00004");
  EXPECT_TRUE(editor->Locked());
  const std::vector<wxString> rows = ListAddresses(*editor);
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[0], "49999");
  EXPECT_EQ(rows[1], "0000");
  EXPECT_EQ(rows[9], "0008");
  // The list starts right under the form's last row, however tall the column beside.
  const wxRect lastRow = Control<wxWindow>(*editor, CCardEdit::IDC_PACKAGE)->GetRect();
  const wxRect list = Control<wxWindow>(*editor, CCardEdit::IDC_USER_LIST)->GetRect();
  EXPECT_GE(list.y, lastRow.GetBottom());
  EXPECT_LE(list.y - lastRow.GetBottom(), 24);
  ASSERT_TRUE(WaitForPaint({editor}));
  SaveScreenshot(CaptureWindow(editor), "access-user-card-editor");
  Dispose(editor);
}

// The buttons' tips and the access-mode column come from the string table; the count of
// active users is dark red, bold and italic; a name cut off by its column shows whole in
// the list's item tip while the mouse rests on it.
TEST_F(CardEditWindow, TipsCountAndTheListsItemTip) {
  Put(1, "Bartholomew Featherstonehaugh", 1, 101);
  CCardEdit* editor = Open();
  const struct {
    int id;
    const char* tip;
  } tips[] = {{CCardEdit::IDC_SAVE, "存檔並產生下載資料檔 "}, {CCardEdit::IDC_TOOLS, "工具箱"},
              {CCardEdit::IDC_DOWNLOAD, "立即下載本張卡片"},  {wxID_CANCEL, "結束編輯且不存檔"},
              {CCardEdit::IDC_SEARCH, "搜尋相關資料"},       {CCardEdit::IDC_CLEAR, "清空資料欄位"}};
  for (const auto& t : tips) {
    SCOPED_TRACE(t.id);
    wxWindow* button = Control<wxWindow>(*editor, t.id);
    ASSERT_NE(button->GetToolTip(), nullptr);
    EXPECT_EQ(button->GetToolTip()->GetTip(), wxString::FromUTF8(t.tip));
  }
  // Each button shows its icon; the QR button has no tip.
  const std::pair<int, int> icons[] = {{CCardEdit::IDC_SAVE, 1065},  {CCardEdit::IDC_TOOLS, 1040},
                                       {CCardEdit::IDC_DOWNLOAD, 1067}, {wxID_CANCEL, 1050},
                                       {CCardEdit::IDC_SEARCH, 1064}, {CCardEdit::IDC_CLEAR, 1687},
                                       {CCardEdit::IDC_QR_CODE, 1749}};
  for (const auto& [id, icon] : icons) EXPECT_TRUE(ShowsIcon(*editor, id, icon)) << id;
  EXPECT_EQ(Control<wxWindow>(*editor, CCardEdit::IDC_QR_CODE)->GetToolTip(), nullptr);
  auto* list = Control<wxListCtrl>(*editor, CCardEdit::IDC_USER_LIST);
  wxListItem column;
  column.SetMask(wxLIST_MASK_TEXT);
  ASSERT_TRUE(list->GetColumn(2, column));
  EXPECT_EQ(column.GetText(), wxString::FromUTF8("管制模式"));

  auto* count = Control<widgets::COXStatic>(*editor, CCardEdit::IDC_ACTIVE_USERS);
  EXPECT_EQ(count->GetLabel(), "00004");
  EXPECT_EQ(count->GetForegroundColor(), wxColour(200, 0, 0));
  EXPECT_EQ(count->GetTextFont().GetStyle(), wxFONTSTYLE_ITALIC);
  EXPECT_EQ(count->GetTextFont().GetNumericWeight(), list->GetFont().GetNumericWeight() + 200);

  // Row 2 holds user 1, whose name its column cuts off.
  editor->SetWindowStyleFlag(editor->GetWindowStyleFlag() | wxSTAY_ON_TOP);
  ASSERT_TRUE(WaitForPaint({editor}));
  wxRect cell;
  ASSERT_TRUE(list->GetSubItemRect(2, 1, cell));
  wxWindow* area = widgets::ListItemArea(list);
  const wxPoint screen = list->ClientToScreen(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
  wxMouseEvent motion(wxEVT_MOTION);
  motion.SetPosition(area->ScreenToClient(screen));
  motion.SetEventObject(area);
  area->GetEventHandler()->ProcessEvent(motion);
  widgets::COXItemTipWnd* tip = editor->UserListTip().GetTipWindow();
  ASSERT_NE(tip, nullptr);
  ASSERT_TRUE(tip->IsShown());
  EXPECT_EQ(tip->GetText(), "Bartholomew Featherstonehaugh");
  ASSERT_TRUE(WaitForPaint({tip}));
  SaveScreenshot(CaptureWindow(editor), "access-user-card-editor-tip");
  Dispose(editor);
}

// The list's six columns: titles from the string table (the card number under "項次"),
// their widths, the address centred and the others left-aligned; all of them whole, in
// a list with grid lines.
TEST_F(CardEditWindow, UserListColumnsAndSavesScreenshot) {
  CCardEdit* editor = Open();
  auto* list = Control<wxListCtrl>(*editor, CCardEdit::IDC_USER_LIST);
  const struct {
    const char* title;
    int width;
    wxListColumnFormat format;
  } columns[] = {{"號碼", 70, wxLIST_FORMAT_CENTRE},   {"名稱", 120, wxLIST_FORMAT_LEFT},
                 {"管制模式", 150, wxLIST_FORMAT_LEFT}, {"部門 1", 150, wxLIST_FORMAT_LEFT},
                 {"工號", 120, wxLIST_FORMAT_LEFT},     {"項次", 100, wxLIST_FORMAT_LEFT}};
  ASSERT_EQ(list->GetColumnCount(), int(std::size(columns)));
  int columnsWidth = 0;
  for (int c = 0; c < list->GetColumnCount(); ++c) {
    SCOPED_TRACE(c);
    wxListItem column;
    column.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH | wxLIST_MASK_FORMAT);
    ASSERT_TRUE(list->GetColumn(c, column));
    EXPECT_EQ(column.GetText().utf8_string(), columns[c].title);
    EXPECT_EQ(column.GetWidth(), columns[c].width);
    EXPECT_EQ(column.GetAlign(), columns[c].format);
    columnsWidth += column.GetWidth();
  }
  EXPECT_GE(list->GetClientSize().x, columnsWidth) << "the last column is cut off";
  EXPECT_TRUE(list->HasFlag(wxLC_HRULES) && list->HasFlag(wxLC_VRULES)) << "the list shows no grid lines";
  EXPECT_EQ(list->GetItemText(1, 5), "00001:00100");  // user 0's card under the last title
  ASSERT_TRUE(WaitForPaint({editor}));
  SaveScreenshot(CaptureWindow(editor), "access-user-card-editor-list");
  Dispose(editor);
}

TEST_F(CardEditWindow, NavigatesBySpinTypedAddressAndDoubleClick) {
  CCardEdit* editor = Open();
  Spin(*editor, -1);  // below 0: the last address
  EXPECT_EQ(editor->Editor().Address(), kUsers - 1);
  EXPECT_EQ(Control<wxTextCtrl>(*editor, CCardEdit::IDC_NAME)->GetValue(), "Last");
  Spin(*editor, kUsers);  // past the last: 0
  EXPECT_EQ(editor->Editor().Address(), 0);

  auto* address = Control<wxTextCtrl>(*editor, CCardEdit::IDC_ADDRESS);
  address->SetValue("40000");
  EXPECT_EQ(editor->Editor().Address(), 40000);
  EXPECT_EQ(Control<wxTextCtrl>(*editor, CCardEdit::IDC_NAME)->GetValue(), "Far");
  EXPECT_EQ(ListAddresses(*editor)[1], "40000");
  address->SetValue("50000");  // at the capacity: user 1
  EXPECT_EQ(editor->Editor().Address(), 1);
  EXPECT_EQ(address->GetValue(), "1");

  auto* list = Control<wxListCtrl>(*editor, CCardEdit::IDC_USER_LIST);
  wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
  activated.SetEventObject(list);
  activated.m_itemIndex = 0;  // "0000"
  list->GetEventHandler()->ProcessEvent(activated);
  EXPECT_EQ(editor->Editor().Address(), 0);
  EXPECT_EQ(ListAddresses(*editor)[1], "0001");  // the list stays around user 1

  editor->SelectNextUser();
  EXPECT_EQ(editor->Editor().Address(), 1);
  EXPECT_EQ(editor->FindUserByCard(3, 300), 40000);
  EXPECT_EQ(Control<wxTextCtrl>(*editor, CCardEdit::IDC_ADDRESS)->GetValue(), "40000");
  Dispose(editor);
}

TEST_F(CardEditWindow, SaveStoresTheFormAndARefusedFormKeepsTheStore) {
  CCardEdit* editor = Open();
  Control<wxTextCtrl>(*editor, CCardEdit::IDC_ADDRESS)->SetValue("12345");
  Control<wxTextCtrl>(*editor, CCardEdit::IDC_NAME)->SetValue(wxString('N', 62));
  Control<wxTextCtrl>(*editor, CCardEdit::IDC_SITE)->SetValue("7");
  Control<wxTextCtrl>(*editor, CCardEdit::IDC_CODE)->SetValue("777");
  Control<wxChoice>(*editor, CCardEdit::IDC_ACCESS_MODE)->SetSelection(2);
  Control<wxCheckBox>(*editor, CCardEdit::IDC_PATROL)->SetValue(true);
  Control<wxChoice>(*editor, CCardEdit::IDC_DOOR_GROUP)->SetSelection(254);
  auto* department = Control<wxComboBox>(*editor, CCardEdit::IDC_DEPARTMENT);
  department->SetValue(wxString('D', 40));
  Click(*editor, CCardEdit::IDC_SAVE);
  EXPECT_TRUE(m_messages.Texts().empty());
  UserRecord stored;
  ASSERT_TRUE(m_store.ReadUserRecord(m_store.m_odbc, 12345, stored));
  EXPECT_EQ(LoadU16Field(stored.name), wxString('N', 31));
  EXPECT_EQ(stored.tag1, 7);
  EXPECT_EQ(stored.tag0, 777);
  EXPECT_EQ(stored.accMode, 0x80 | 0x20);
  EXPECT_EQ(stored.doorGroup, 254);
  DepartmentNames names{};
  ASSERT_TRUE(m_store.ReadDepartments(names));
  EXPECT_EQ(LoadU16Field(names[0]), wxString('D', 28));
  EXPECT_EQ(Control<wxWindow>(*editor, CCardEdit::IDC_ACTIVE_USERS)->GetLabel(), "00005");

  // The card of user 0: refused, nothing written.
  Control<wxTextCtrl>(*editor, CCardEdit::IDC_SITE)->SetValue("1");
  Control<wxTextCtrl>(*editor, CCardEdit::IDC_CODE)->SetValue("100");
  Click(*editor, CCardEdit::IDC_SAVE);
  EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"Same Card UID with 0"});
  ASSERT_TRUE(m_store.ReadUserRecord(m_store.m_odbc, 12345, stored));
  EXPECT_EQ(stored.tag0, 777);
  Dispose(editor);
}

// The list is not filled again after a store, but the stored user's row shows him as
// stored at once; a refused store leaves the row as it was.
TEST_F(CardEditWindow, AStoredUsersListRowShowsTheStoreAtOnceAndSavesScreenshot) {
  CCardEdit* editor = Open();
  auto* list = Control<wxListCtrl>(*editor, CCardEdit::IDC_USER_LIST);
  const long row = list->FindItem(-1, "0000");
  ASSERT_EQ(row, 1);
  ASSERT_EQ(list->GetItemText(row, 1), "Ada");
  Control<wxTextCtrl>(*editor, CCardEdit::IDC_NAME)->SetValue("Ada Lovelace");
  Control<wxTextCtrl>(*editor, CCardEdit::IDC_EMPLOY_ID)->SetValue("E-815");
  Control<wxTextCtrl>(*editor, CCardEdit::IDC_CODE)->SetValue("555");
  Control<wxChoice>(*editor, CCardEdit::IDC_ACCESS_MODE)->SetSelection(3);
  Click(*editor, CCardEdit::IDC_SAVE);
  ASSERT_TRUE(m_messages.Texts().empty());
  const struct {
    int column;
    const char* text;
  } shown[] = {{0, "0000"}, {1, "Ada Lovelace"}, {2, "讀卡加密碼"}, {4, "E-815"}, {5, "00001:00555"}};
  for (const auto& cell : shown) EXPECT_EQ(list->GetItemText(row, cell.column).utf8_string(), cell.text);
  EXPECT_EQ(ListAddresses(*editor)[0], "49999");  // the other rows stay
  ASSERT_TRUE(WaitForPaint({editor}));
  SaveScreenshot(CaptureWindow(editor), "access-user-card-editor-stored-row");

  // The card of user 1: refused, the row keeps the stored user.
  Control<wxTextCtrl>(*editor, CCardEdit::IDC_NAME)->SetValue("Nobody");
  Control<wxTextCtrl>(*editor, CCardEdit::IDC_CODE)->SetValue("101");
  Click(*editor, CCardEdit::IDC_SAVE);
  EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"Same Card UID with 1"});
  EXPECT_EQ(list->GetItemText(row, 1), "Ada Lovelace");
  EXPECT_EQ(list->GetItemText(row, 5), "00001:00555");

  // A card given to the current user (desk reader, auto-load) is a store too.
  ASSERT_TRUE(editor->SetCurrentUserCard(0, 0, 9, 999, m_store.m_odbc));
  EXPECT_EQ(list->GetItemText(row, 5), "00009:00999");
  Dispose(editor);
}

TEST_F(CardEditWindow, EnterDoesNothingAndEscSendsTheCloseEvent) {
  CCardEdit* editor = Open();
  wxKeyEvent enter(wxEVT_CHAR_HOOK);
  enter.m_keyCode = WXK_RETURN;
  editor->GetEventHandler()->ProcessEvent(enter);
  DispatchPending();
  EXPECT_EQ(ClosesReceived(), 0);
  EXPECT_TRUE(editor->IsShown());

  wxKeyEvent escape(wxEVT_CHAR_HOOK);
  escape.m_keyCode = WXK_ESCAPE;
  editor->GetEventHandler()->ProcessEvent(escape);
  DispatchPending();
  EXPECT_EQ(ClosesReceived(), 1);
  EXPECT_EQ(m_closeCode, 2);
  EXPECT_TRUE(wxFileExists(UserEditor::SiteFilePath()));
  Dispose(editor);
}

TEST_F(CardEditWindow, ANameTypedIntoADepartmentListIsCutWhenTheListOpens) {
  CCardEdit* editor = Open();
  auto* department = Control<wxComboBox>(*editor, CCardEdit::IDC_DEPARTMENT2);
  department->SetValue(wxString('Q', 40));
  wxCommandEvent opened(wxEVT_COMBOBOX_DROPDOWN, department->GetId());
  opened.SetEventObject(department);
  department->GetEventHandler()->ProcessEvent(opened);
  EXPECT_EQ(department->GetSelection(), 0);
  EXPECT_EQ(department->GetString(0), wxString('Q', 28));
  EXPECT_EQ(LoadU16Field(editor->Editor().SecondDepartmentList()[0]), wxString('Q', 28));
  Dispose(editor);
  // Written when the editor ends.
  DepartmentNames names{};
  ASSERT_TRUE(m_store.ReadSecondDepartments(names));
  EXPECT_EQ(LoadU16Field(names[0]), wxString('Q', 28));
}

// A name typed into a department or duty list and taken over by Save stands in the
// list's entry: the list shows it after the store, and offers it when opened.
TEST_F(CardEditWindow, ANameTypedIntoANameListAndSavedStandsInItsEntry) {
  CCardEdit* editor = Open();
  auto* department = Control<wxComboBox>(*editor, CCardEdit::IDC_DEPARTMENT);
  auto* duty = Control<wxComboBox>(*editor, CCardEdit::IDC_DUTY);
  department->SetValue(wxString('D', 40));
  duty->SetValue("Night shift");
  Click(*editor, CCardEdit::IDC_SAVE);
  ASSERT_TRUE(m_messages.Texts().empty()) << m_messages.Texts()[0];
  DutyNames duties{};
  ASSERT_TRUE(m_store.ReadDutyNames(duties));
  EXPECT_EQ(LoadU16Field(duties[0]), "Night shift");
  EXPECT_EQ(department->GetString(0), wxString('D', 28));
  EXPECT_EQ(department->GetSelection(), 0);
  EXPECT_EQ(department->GetValue(), wxString('D', 28));
  EXPECT_EQ(duty->GetString(0), "Night shift");
  EXPECT_EQ(duty->GetSelection(), 0);
  EXPECT_EQ(duty->GetValue(), "Night shift");
  ASSERT_TRUE(WaitForPaint({editor}));
  SaveScreenshot(CaptureWindow(editor), "access-user-card-editor-renamed-entries");
  Dispose(editor);
}

TEST_F(CardEditWindow, DestroyedWithoutItsCloseStillWritesNamesAndTheSiteFile) {
  CCardEdit* editor = Open();
  ASSERT_TRUE(editor->Editor().RenameDepartment(3, "Night shift"));
  Dispose(editor);
  EXPECT_TRUE(wxFileExists(UserEditor::SiteFilePath()));
  DepartmentNames names{};
  ASSERT_TRUE(m_store.ReadDepartments(names));
  EXPECT_EQ(LoadU16Field(names[3]), "Night shift");
}

// A name table that could not be read when the editor opened (a folder stood in its
// file's place, told once) is never written over the stored one, though the file can be
// read again by then: not by the store of a user with a name typed into that list, not
// by the save under another name, not by the close. The user himself is stored.
TEST_F(CardEditWindow, ANameTableUnreadAtTheOpeningIsNeverWrittenOverTheStoredOne) {
  const struct {
    const char* file;
    int list;
  } cases[] = {{"Default.usrdep", CCardEdit::IDC_DEPARTMENT},
               {"Default.usrdep2", CCardEdit::IDC_DEPARTMENT2},
               {"Default.wrkName", CCardEdit::IDC_DUTY}};
  DepartmentNames departments{};
  ASSERT_TRUE(m_store.ReadDepartments(departments));
  StoreU16Field(departments[0], "Stored first");
  ASSERT_TRUE(m_store.WriteDepartments(departments));
  ASSERT_TRUE(m_store.ReadSecondDepartments(departments));
  StoreU16Field(departments[0], "Stored second");
  ASSERT_TRUE(m_store.WriteSecondDepartments(departments));
  DutyNames duties{};
  ASSERT_TRUE(m_store.ReadDutyNames(duties));
  StoreU16Field(duties[0], "Stored duty");
  ASSERT_TRUE(m_store.WriteDutyNames(duties));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    m_messages.Clear();
    const std::string path = m_data + c.file;
    const std::string stored = ReadData(c.file);
    ASSERT_FALSE(stored.empty());
    ASSERT_EQ(0, ::rename(path.c_str(), (path + ".aside").c_str()));
    ASSERT_EQ(0, ::mkdir(path.c_str(), 0755));
    CCardEdit* editor = Open();
    EXPECT_EQ(m_messages.Texts().size(), 1u);
    ASSERT_EQ(0, ::rmdir(path.c_str()));
    ASSERT_EQ(0, ::rename((path + ".aside").c_str(), path.c_str()));

    Control<wxTextCtrl>(*editor, CCardEdit::IDC_NAME)->SetValue(wxString("Stored ") + c.file);
    Control<wxComboBox>(*editor, c.list)->SetValue("Typed name");
    Click(*editor, CCardEdit::IDC_SAVE);
    UserRecord user;
    ASSERT_TRUE(m_store.ReadUserRecord(m_store.m_odbc, 0, user));
    EXPECT_EQ(LoadU16Field(user.name), wxString("Stored ") + c.file);
    m_chosenPaths.push_back(wxString::FromUTF8(m_data + "copy.usr"));
    editor->RunToolCommand(CCardEdit::ID_SAVE_USER_FILE_AS);
    Dispose(editor);
    EXPECT_EQ(m_messages.Texts().size(), 1u);
    EXPECT_TRUE(ReadData(c.file) == stored);
  }
}

TEST(PlaceWithin, KeepsTheWindowInsideTheWorkArea) {
  const wxRect workArea(0, 0, 1024, 768);
  // An owner at (1000, 700): the window's right and bottom edges end on the work area's.
  EXPECT_EQ(PlaceWithin(wxPoint(1000, 700) + wxPoint(6, 94), wxSize(300, 200), workArea), wxPoint(724, 568));
  EXPECT_EQ(PlaceWithin(wxPoint(-50, -10), wxSize(300, 200), workArea), wxPoint(0, 0));
  EXPECT_EQ(PlaceWithin(wxPoint(6, 94), wxSize(300, 200), workArea), wxPoint(6, 94));
}

TEST_F(CardEditWindow, PhotoFrameShowsTheCardsQrCodeAndTheQrButtonWritesItsFileAndSavesScreenshot) {
  AppProfile().WriteProfileString("Files", "PopGra", wxString::FromUTF8(m_data));
  CCardEdit* editor = Open();
  CUserPhotoFrame* photo = editor->PhotoFrame();
  ASSERT_NE(photo, nullptr);
  EXPECT_FALSE(photo->ShowsStoredPicture());
  ASSERT_TRUE(photo->Picture().IsOk());  // user 0 has no picture: the QR code of 1:100
  EXPECT_EQ(photo->Picture().GetWidth(), photo->Picture().GetHeight());
  editor->SelectNextUser();
  EXPECT_EQ(photo->Address(), 1);

  Click(*editor, CCardEdit::IDC_QR_CODE);
  struct stat file {};
  EXPECT_EQ(::stat((m_data + "QRCode0001.jpg").c_str(), &file), 0);
  EXPECT_GT(file.st_size, 0);
  EXPECT_TRUE(m_messages.Texts().empty());
  ASSERT_TRUE(WaitForPaint({editor}));
  SaveScreenshot(CaptureWindow(editor), "access-user-card-editor-photo");
  Dispose(editor);
}

// A real double click on the QR button, made by the X server: its first click writes
// the QR code file and mails it, once; the double click then prints the code; the click
// that ends the double click neither writes nor mails again.
TEST_F(CardEditWindow, ADoubleClickOnTheQrButtonWritesAndMailsOnceThenPrints) {
  AppProfile().WriteProfileString("Files", "PopGra", wxString::FromUTF8(m_data));
  AppProfile().WriteProfileInt("Settings", "SEND_QRCODE_EMAIL", 1);
  UserRecord ada;
  ASSERT_TRUE(m_store.ReadUserRecord(m_store.m_odbc, 0, ada));
  StoreU16Field(ada.email, "ada@example.test");
  ASSERT_TRUE(m_store.WriteUserRecord(m_store.m_odbc, 0, ada));
  FilePrinting printing(m_tmp.Path());
  std::vector<size_t> printsWhenMailed;
  m_sendMail = [&](const wxString&, const wxString&, const wxString& recipient, const wxString&,
                   const wxString& attachment) {
    EXPECT_EQ(recipient, "ada@example.test");
    EXPECT_EQ(attachment, wxString::FromUTF8(m_data + "QRCode0000.jpg"));
    printsWhenMailed.push_back(printing.Log().files.size());
    return 0;
  };
  CCardEdit* editor = Open();
  ASSERT_TRUE(WaitForPaint({editor}));
  const auto centre = [](const wxRect& r) { return wxPoint(r.x + r.width / 2, r.y + r.height / 2); };
  // The button's releases are counted as they come, each before the button handles it:
  // once the second has been handled, so has everything the double click does.
  wxWindow* button = Control<wxWindow>(*editor, CCardEdit::IDC_QR_CODE);
  int releases = 0;
  button->Bind(wxEVT_LEFT_UP, [&releases](wxMouseEvent& event) {
    ++releases;
    event.Skip();
  });
  widgets::test::OwnDisplay own;
  ASSERT_TRUE(own.DoubleClick(centre(button->GetScreenRect())));
  ASSERT_TRUE(widgets::test::WaitUntil([&releases] { return releases == 2; }));
  // The print follows the default printer's look-up.
  ASSERT_TRUE(widgets::test::WaitUntil([&printing] { return !printing.Log().files.empty(); }));
  DispatchPending();
  EXPECT_EQ(printsWhenMailed, std::vector<size_t>{0});
  ASSERT_EQ(printing.Log().files.size(), 1u);
  EXPECT_EQ(printing.Log().prompted, std::vector<bool>{false});
  EXPECT_EQ(printing.Log().titles, std::vector<wxString>{wxString::FromUTF8(m_data + "QRPrn_0000.jpg")});
  struct stat file {};
  EXPECT_EQ(::stat((m_data + "QRCode0000.jpg").c_str(), &file), 0);
  EXPECT_TRUE(m_messages.Texts().empty());
  Dispose(editor);
}

// The editor's frame is a tool window's: a title bar with the close button only (no
// minimise or maximise in the hints its window gives the window manager) and no entry
// in the task bar.
TEST_F(CardEditWindow, FrameIsAToolWindowWithoutAMinimiseButton) {
  CCardEdit* editor = Open();
  ASSERT_TRUE(WaitForPaint({editor}));
  EXPECT_FALSE(editor->HasFlag(wxMINIMIZE_BOX));
  EXPECT_FALSE(editor->HasFlag(wxMAXIMIZE_BOX));
  EXPECT_TRUE(editor->HasFlag(wxCLOSE_BOX));
  EXPECT_TRUE(editor->HasFlag(wxFRAME_TOOL_WINDOW));
  widgets::test::OwnDisplay own;
  // The window manager's hints: flags, functions, decorations, ...
  const std::vector<long> hints = own.Property(editor, "_MOTIF_WM_HINTS");
  ASSERT_GE(hints.size(), 3u);
  constexpr long kFunctionsGiven = 1, kDecorationsGiven = 2;
  constexpr long kFunctionMinimise = 1 << 3, kFunctionClose = 1 << 5, kDecorationMinimise = 1 << 5;
  ASSERT_TRUE(hints[0] & kFunctionsGiven);
  EXPECT_FALSE(hints[1] & kFunctionMinimise);
  EXPECT_TRUE(hints[1] & kFunctionClose);
  ASSERT_TRUE(hints[0] & kDecorationsGiven);
  EXPECT_FALSE(hints[2] & kDecorationMinimise);
  std::vector<std::string> states;
  for (long atom : own.Property(editor, "_NET_WM_STATE")) states.push_back(own.AtomName(atom));
  EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_SKIP_TASKBAR"), states.end());
  Dispose(editor);
}

// A machine whose print service cannot be reached: no print server there (a socket that
// no server made), or one that takes the connection and never answers. The QR code's
// print ends, within the printer look-up's limit, with "No printer found!", and the
// editor goes on taking input.
TEST_F(CardEditWindow, QrPrintWithoutAReachablePrinterSaysNoPrinterFound) {
  // A loopback server that listens and never answers.
  const int silent = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(silent, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(::listen(silent, 8), 0);
  ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string servers[] = {m_tmp.File("no-print-server/cups.sock"),
                                 "127.0.0.1:" + std::to_string(ntohs(address.sin_port))};
  const char* before = std::getenv("CUPS_SERVER");
  const std::string kept = before ? before : "";
  AppProfile().WriteProfileString("Files", "PopGra", wxString::FromUTF8(m_data));
  for (const std::string& server : servers) {
    SCOPED_TRACE(server);
    m_messages.Clear();
    // The desktop's own print system, pointed at that print server.
    ::setenv("CUPS_SERVER", server.c_str(), 1);
    CCardEdit* editor = Open();
    ASSERT_TRUE(WaitForPaint({editor}));
    wxWindow* button = Control<wxWindow>(*editor, CCardEdit::IDC_QR_CODE);
    const wxRect r = button->GetScreenRect();
    widgets::test::OwnDisplay own;
    ASSERT_TRUE(own.DoubleClick(wxPoint(r.x + r.width / 2, r.y + r.height / 2)));
    EXPECT_TRUE(widgets::test::WaitUntil([this] { return !m_messages.Texts().empty(); }))
        << "the print still waits for a printer";
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"No printer found!"});
    Dispose(editor);
  }
  if (before) ::setenv("CUPS_SERVER", kept.c_str(), 1);
  else ::unsetenv("CUPS_SERVER");
  ::close(silent);
}

// The operator's level: below entry 1 of the access table he cannot save, use the tool
// menu or download; below entry 2 he cannot use the tool menu or clear a user.
TEST_F(CardEditWindow, TheOperatorsLevelDisablesItsButtons) {
  const struct {
    bool canEdit, canUseTools;
    bool save, tools, download, clear;
  } cases[] = {{true, true, true, true, true, true},
               {false, true, false, false, false, true},
               {true, false, true, false, true, false},
               {false, false, false, false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "entry 1 " << c.canEdit << ", entry 2 " << c.canUseTools);
    m_canEdit = c.canEdit;
    m_canUseTools = c.canUseTools;
    CCardEdit* editor = Open();
    EXPECT_EQ(Control<wxWindow>(*editor, CCardEdit::IDC_SAVE)->IsEnabled(), c.save);
    EXPECT_EQ(Control<wxWindow>(*editor, CCardEdit::IDC_TOOLS)->IsEnabled(), c.tools);
    EXPECT_EQ(Control<wxWindow>(*editor, CCardEdit::IDC_DOWNLOAD)->IsEnabled(), c.download);
    EXPECT_EQ(Control<wxWindow>(*editor, CCardEdit::IDC_CLEAR)->IsEnabled(), c.clear);
    EXPECT_TRUE(Control<wxWindow>(*editor, CCardEdit::IDC_SEARCH)->IsEnabled());
    EXPECT_TRUE(Control<wxWindow>(*editor, CCardEdit::IDC_QR_CODE)->IsEnabled());
    Dispose(editor);
  }
}

TEST_F(CardEditWindow, ClearAsksFirstAndNoLeavesTheUser) {
  CCardEdit* editor = Open();
  m_messages.QueueAnswer(IDNO);
  Click(*editor, CCardEdit::IDC_CLEAR);
  ASSERT_EQ(m_messages.Texts(), std::vector<std::string>{"Erase current user data !"});
  UserRecord user;
  ASSERT_TRUE(m_store.ReadUserRecord(m_store.m_odbc, 0, user));
  EXPECT_EQ(LoadU16Field(user.name), "Ada");
  m_messages.QueueAnswer(IDYES);
  Click(*editor, CCardEdit::IDC_CLEAR);
  ASSERT_TRUE(m_store.ReadUserRecord(m_store.m_odbc, 0, user));
  EXPECT_EQ(LoadU16Field(user.name), "");
  EXPECT_EQ(user.tag0, 0);
  EXPECT_EQ(Control<wxTextCtrl>(*editor, CCardEdit::IDC_NAME)->GetValue(), "");
  Dispose(editor);
}

TEST_F(CardEditWindow, SearchListsTheMatchingUsersAndKeepsTheCurrentOne) {
  CCardEdit* editor = Open();
  editor->SelectUser(1);
  Control<wxTextCtrl>(*editor, CCardEdit::IDC_SEARCH_TEXT)->SetValue("fAr");
  Click(*editor, CCardEdit::IDC_SEARCH);
  EXPECT_EQ(ListAddresses(*editor), std::vector<wxString>{"40000"});
  Control<wxTextCtrl>(*editor, CCardEdit::IDC_SEARCH_TEXT)->SetValue("300");  // card code of 40000
  Click(*editor, CCardEdit::IDC_SEARCH);
  EXPECT_EQ(ListAddresses(*editor), std::vector<wxString>{"40000"});
  EXPECT_EQ(editor->Editor().Address(), 1);
  Dispose(editor);
}

// A search and the duplicate report go through all 50,000 users on the editor's thread.
// The redraws' clock advances 1 ms each time an operation asks it (once per user), so the
// bar is redrawn every 100 users; the clock also pictures the bar now and then, from
// inside the operation, and the pictures must show it in several places. The bar is
// empty again once the operation is over.
TEST_F(CardEditWindow, DuringALongOperationTheProgressBarIsDrawnMovingAndSavesScreenshots) {
  Put(7, "Twin", 1, 100);  // the card of user 0: the report lists two users
  wxWindow* bar = nullptr;
  CCardEdit* editor = nullptr;
  int asked = 0;
  std::set<std::string> barPictures;
  std::vector<wxBitmap> editorPictures;
  m_repaintClock = [&] {
    ++asked;
    if (bar && asked % 2000 == 0) {
      const wxImage picture = CaptureWindow(bar).ConvertToImage();
      barPictures.emplace(reinterpret_cast<const char*>(picture.GetData()),
                          size_t(picture.GetWidth()) * picture.GetHeight() * 3);
      if (asked % 20000 == 0) editorPictures.push_back(CaptureWindow(editor));
    }
    return std::chrono::steady_clock::time_point(std::chrono::milliseconds(asked));
  };
  editor = Open();
  bar = Control<wxWindow>(*editor, CCardEdit::IDC_PROGRESS);
  ASSERT_TRUE(WaitForPaint({editor}));
  const struct {
    const char* name;
    std::function<void()> run;
    std::vector<wxString> listed;
  } operations[] = {
      {"search",
       [&] {
         Control<wxTextCtrl>(*editor, CCardEdit::IDC_SEARCH_TEXT)->SetValue("Twin");
         Click(*editor, CCardEdit::IDC_SEARCH);
       },
       {"0007"}},
      {"duplicates", [&] { editor->RunToolCommand(CCardEdit::ID_DUPLICATE_REPORT); }, {"0000", "0007"}},
  };
  for (const auto& operation : operations) {
    SCOPED_TRACE(operation.name);
    ASSERT_TRUE(WaitForPaint({editor}));
    barPictures.clear();
    editorPictures.clear();
    operation.run();
    EXPECT_EQ(ListAddresses(*editor), operation.listed);
    EXPECT_GE(asked, kUsers);
    EXPECT_GE(barPictures.size(), 5u);
    EXPECT_EQ(dynamic_cast<widgets::ProgressBar*>(bar)->GetValue(), 0);
    ASSERT_GE(editorPictures.size(), 2u);
    SaveScreenshot(editorPictures.front(), std::string("access-user-card-editor-busy-") + operation.name + "-1");
    SaveScreenshot(editorPictures.back(), std::string("access-user-card-editor-busy-") + operation.name + "-2");
  }
  Dispose(editor);
}

// A search that matches all 50,000 users, right after a window over the editor went,
// with another one over it going a fifth into the work: the operation asks the redraws'
// clock once per user searched and once per user listed, the clock taking its time (a
// millisecond every hundred users) and picturing the editor and its bar now and then
// through a display connection of its own (the toolkit's would take its events). The
// editor is drawn again meanwhile (nothing of either window stays on it) and the bar
// moves while the users are searched and while they are listed. A click on the editor's
// Clear button during the work reaches nothing, also not after it; the same click when
// not busy asks its question. Every user is listed.
TEST_F(CardEditWindow, ALongOperationKeepsTheEditorDrawnAndTakesNoInput) {
  const wxColour magenta(250, 0, 250), cyan(0, 250, 250);
  CCardEdit* editor = nullptr;
  wxWindow* bar = nullptr;
  wxFrame* later = nullptr;
  widgets::test::OwnDisplay own;
  wxPoint clearCentre;
  bool clicked = false;
  int asked = 0;
  struct Picture {
    int asked;
    wxImage editor;
  };
  std::vector<Picture> pictures;
  std::set<std::string> searchBars, listBars;
  m_repaintClock = [&] {
    ++asked;
    if (asked % 100 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (asked == 10000) later->Hide();
    if (asked == 20000) {
      EXPECT_TRUE(widgets::IsBusy() && editor->IsEnabled()) << "busy, the editor drawn as when idle";
      clicked = own.Click(clearCentre);
    }
    if (bar && asked % 2000 == 0) {
      const wxImage picture = own.Picture(bar->GetScreenRect());
      (asked <= kUsers ? searchBars : listBars)
          .emplace(reinterpret_cast<const char*>(picture.GetData()), size_t(picture.GetWidth()) * picture.GetHeight() * 3);
      if (asked % 10000 == 0) pictures.push_back({asked, own.Picture(editor->GetScreenRect())});
    }
    return std::chrono::steady_clock::time_point(std::chrono::milliseconds(asked));
  };
  editor = Open();
  ASSERT_TRUE(WaitForPaint({editor}));
  bar = Control<wxWindow>(*editor, CCardEdit::IDC_PROGRESS);
  const wxRect clear = Control<wxWindow>(*editor, CCardEdit::IDC_CLEAR)->GetScreenRect();
  clearCentre = wxPoint(clear.x + clear.width / 2, clear.y + clear.height / 2);

  // Windows over the list and the bar (frames: the toolkit centres a dialog on its parent).
  const wxRect list = Control<wxWindow>(*editor, CCardEdit::IDC_USER_LIST)->GetScreenRect();
  const auto over = [&](const wxColour& colour, const wxPoint& at) {
    auto* window = new wxFrame(editor, wxID_ANY, "over", at, wxSize(list.width / 2, list.height + 30), wxBORDER_NONE);
    window->SetBackgroundColour(colour);
    window->Show();
    EXPECT_TRUE(WaitForPaint({window}));
    return window;
  };
  wxFrame* before = over(magenta, list.GetPosition());
  later = over(cyan, list.GetPosition() + wxPoint(list.width / 2, 0));
  const wxImage covered = CaptureWindow(editor).ConvertToImage();
  ASSERT_GT(widgets::test::CountPixels(covered, magenta), 0);
  ASSERT_GT(widgets::test::CountPixels(covered, cyan), 0);
  before->Destroy();
  Control<wxTextCtrl>(*editor, CCardEdit::IDC_SEARCH_TEXT)->ChangeValue("0");
  Click(*editor, CCardEdit::IDC_SEARCH);
  later->Destroy();

  EXPECT_EQ(asked, 2 * kUsers);
  EXPECT_EQ(Control<wxListCtrl>(*editor, CCardEdit::IDC_USER_LIST)->GetItemCount(), kUsers);
  EXPECT_EQ(ListAddresses(*editor).front(), "0000");
  EXPECT_EQ(dynamic_cast<widgets::ProgressBar*>(bar)->GetValue(), 0);
  EXPECT_GE(searchBars.size(), 5u);
  EXPECT_GE(listBars.size(), 5u);
  ASSERT_EQ(pictures.size(), 10u);
  for (const Picture& picture : pictures)
    SaveScreenshot(wxBitmap(picture.editor, 24), "access-user-card-editor-search-all-" + std::to_string(picture.asked));
  // Drawn again, nothing of the windows left, once the later one has gone.
  for (const Picture& picture : pictures) {
    if (picture.asked <= 10000) continue;
    EXPECT_EQ(widgets::test::CountPixels(picture.editor, magenta), 0) << picture.asked;
    EXPECT_EQ(widgets::test::CountPixels(picture.editor, cyan), 0) << picture.asked;
  }

  EXPECT_TRUE(clicked);
  EXPECT_TRUE(m_messages.Texts().empty());
  widgets::test::DispatchFor(std::chrono::milliseconds(500));
  EXPECT_TRUE(m_messages.Texts().empty());
  ASSERT_TRUE(own.Click(clearCentre));
  EXPECT_TRUE(widgets::test::WaitUntil([this] { return !m_messages.Texts().empty(); }));
  EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"Erase current user data !"});
  Dispose(editor);
}

TEST_F(CardEditWindow, DuplicateReportCommandWritesItsFileTellsTheResultAndOpensIt) {
  Put(7, "Twin", 1, 100);  // the card of user 0
  CCardEdit* editor = Open();
  editor->RunToolCommand(CCardEdit::ID_DUPLICATE_REPORT);
  EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"卡號或工號重覆"});
  ASSERT_EQ(m_opened.size(), 1u);
  EXPECT_EQ(m_opened[0], wxString::FromUTF8(m_data + "DuplicateRecord.txt"));
  EXPECT_NE(ReadData("DuplicateRecord.txt").find("00007: Name:Twin"), std::string::npos);
  Put(7, "Twin", 9, 999);
  m_messages.Clear();
  editor->RunToolCommand(CCardEdit::ID_DUPLICATE_REPORT);
  EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"All Records is OK !"});
  EXPECT_EQ(m_opened.size(), 1u);  // nothing listed: the empty report is not opened
  Dispose(editor);
}

// A report file that cannot be written is told with its path and reason: its lines are
// lost, but the list still shows the users found, and the result is told as always.
TEST_F(CardEditWindow, DuplicateReportThatCannotBeWrittenIsToldAndTheListIsStillFilled) {
  Put(7, "Twin", 1, 100);  // the card of user 0
  ASSERT_EQ(0, ::mkdir((m_data + "DuplicateRecord.txt").c_str(), 0755));
  CCardEdit* editor = Open();
  const std::vector<wxString> found{"0000", "0007"};
  ASSERT_NE(ListAddresses(*editor), found);
  editor->RunToolCommand(CCardEdit::ID_DUPLICATE_REPORT);
  EXPECT_EQ(ListAddresses(*editor), found);
  const std::vector<MessageRequest>& messages = m_messages.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].caption, wxString::FromUTF8(m_data + "DuplicateRecord.txt"));
  EXPECT_EQ(messages[0].style & MB_ICON_MASK, unsigned(MB_ICONERROR));
  EXPECT_EQ(messages[1].text, wxString::FromUTF8("卡號或工號重覆"));
  EXPECT_TRUE(m_opened.empty());
  Dispose(editor);
}

TEST_F(CardEditWindow, AccessDoorCommandWritesUserDoorAndOpensIt) {
  CCardEdit* editor = Open();
  m_reportRequest.kind = AccessDoorReportRequest::kAddressRange;
  m_reportRequest.firstAddress = 0, m_reportRequest.lastAddress = 1;
  m_reportRequest.firstDoor = 1, m_reportRequest.lastDoor = 2;
  editor->RunToolCommand(CCardEdit::ID_ACCESS_DOOR_REPORT);
  ASSERT_EQ(m_opened.size(), 1u);
  EXPECT_EQ(m_opened[0], wxString::FromUTF8(m_data + "UserDoor.txt"));
  const std::string text = ReadData("UserDoor.txt");
  EXPECT_EQ(text.rfind("Access Door List From: 00000 to 00001\r\n", 0), 0u) << text;
  EXPECT_NE(text.find("00000 Ada"), std::string::npos);
  EXPECT_NE(text.find("     001 002 \r\n     ... ... \r\n"), std::string::npos);  // door group 0
  m_reportChosen = false;  // cancelled: nothing written or opened
  editor->RunToolCommand(CCardEdit::ID_ACCESS_DOOR_REPORT);
  EXPECT_EQ(m_opened.size(), 1u);
  Dispose(editor);
}

// A report viewer that cannot start is told by the system's text of the error, captioned
// with the command line tried; the result of the report is told after it as always.
TEST_F(CardEditWindow, AReportViewerThatCannotStartIsToldWithTheCommandLine) {
  Put(7, "Twin", 1, 100);  // the card of user 0
  m_openError = EACCES;
  CCardEdit* editor = Open();
  editor->RunToolCommand(CCardEdit::ID_DUPLICATE_REPORT);
  const wxString path = wxString::FromUTF8(m_data + "DuplicateRecord.txt");
  const std::vector<MessageRequest>& messages = m_messages.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text, SystemErrorText(EACCES));
  EXPECT_EQ(messages[0].caption, widgets::TextEditorCommandLine(path));
  EXPECT_EQ(messages[0].style & MB_ICON_MASK, unsigned(MB_ICONERROR));
  EXPECT_EQ(messages[1].text, wxString::FromUTF8("卡號或工號重覆"));
  m_messages.Clear();
  m_reportRequest.kind = AccessDoorReportRequest::kAddressRange;
  m_reportRequest.firstAddress = 0, m_reportRequest.lastAddress = 1;
  editor->RunToolCommand(CCardEdit::ID_ACCESS_DOOR_REPORT);
  ASSERT_EQ(m_messages.Messages().size(), 1u);
  EXPECT_EQ(m_messages.Messages()[0].caption, widgets::TextEditorCommandLine(wxString::FromUTF8(m_data + "UserDoor.txt")));
  Dispose(editor);
}

TEST_F(CardEditWindow, SaveAsStoresTheFormThenCopiesTheUserFile) {
  CCardEdit* editor = Open();
  Control<wxTextCtrl>(*editor, CCardEdit::IDC_NAME)->SetValue("Ada Stored");
  m_chosenPaths.push_back(wxString::FromUTF8(m_data + "copy.usr"));
  editor->RunToolCommand(CCardEdit::ID_SAVE_USER_FILE_AS);
  const std::string copy = ReadData("copy.usr");
  ASSERT_EQ(copy.size(), 50000 * sizeof(UserRecord));
  UserRecord first;
  std::memcpy(&first, copy.data(), sizeof first);
  EXPECT_EQ(LoadU16Field(first.name), "Ada Stored");
  EXPECT_TRUE(m_messages.Texts().empty());
  Dispose(editor);
}

}  // namespace
}  // namespace vigil::test
