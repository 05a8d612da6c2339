#include "shell/settings/storage_mode.h"

#include "platform/beep.h"
#include "platform/message_box.h"
#include "platform/profile.h"

namespace vigil {

namespace {
// Engine code 3 is MariaDB as 1 is: its text forms and its data source.
constexpr int kMariaDbAlternative = 3;
constexpr int kMariaDbMode = 1;
}  // namespace

int StorageModeFromEngine(int engine) {
  if (engine == kMariaDbAlternative) return kMariaDbMode;
  return engine >= 0 && engine <= 2 ? engine : 0;
}

bool ApplyStorageModeChoice(Profile& profile, int engine, int choice, bool chineseSystem) {
  // A program on engine 3 left on the MariaDB choice keeps its engine code. Any other
  // code (9 at the first start) stores the choice.
  if (choice == (engine == kMariaDbAlternative ? kMariaDbMode : engine)) return false;
  profile.WriteProfileInt("ODBC", "DB_ENGINE", choice);
  Beep(3000, 200);
  AfxMessageBox(chineseSystem
                    ? wxString::FromUTF8("重新啟動程式後，新的資料庫模式才會生效 !")
                    : wxString("New database mode will active after restart program !"));
  return true;
}

}  // namespace vigil
