#include "shell/settings/storage_mode.h"

#include "platform/beep.h"
#include "platform/message_box.h"
#include "platform/profile.h"

namespace vigil {

int StorageModeFromEngine(int engine) { return engine >= 0 && engine <= 2 ? engine : 0; }

bool ApplyStorageModeChoice(Profile& profile, int engine, int choice, bool chineseSystem) {
  if (choice == engine) return false;
  profile.WriteProfileInt("ODBC", "DB_ENGINE", choice);
  Beep(3000, 200);
  AfxMessageBox(chineseSystem
                    ? wxString::FromUTF8("重新啟動程式後，新的資料庫模式才會生效 !")
                    : wxString("New database mode will active after restart program !"));
  return true;
}

}  // namespace vigil
