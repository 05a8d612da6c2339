// Initialisers of the record store's entities whose storage is built by other parts of
// the program (door groups and the door map, holidays, departments, duties, salary,
// insurance, time zones, the mail account). Until a part is built, its initialiser
// creates nothing and lets the start-up go on; the part replaces it here.
#include "shell/client_app.h"

namespace vigil {

bool CClientApp::InitDoorGroupNames() { return true; }
bool CClientApp::InitAreaDoorGroups(ZOdbcConnection&) { return true; }
bool CClientApp::InitDoorMap(ZOdbcConnection&) { return true; }
bool CClientApp::InitHolidays() { return true; }
bool CClientApp::InitSpecialHolidays() { return true; }
bool CClientApp::InitHolidayDuty() { return true; }
bool CClientApp::InitDepartments() { return true; }
bool CClientApp::InitDutyNames() { return true; }
bool CClientApp::InitWeeklyDuties() { return true; }
bool CClientApp::InitMonthlyDuties() { return true; }
bool CClientApp::InitSalaryFile() { return true; }
bool CClientApp::InitInsuranceRates() { return true; }
bool CClientApp::InitTimeZones() { return true; }
void CClientApp::InitMailAccount() {}
void CClientApp::ReadMailAccount() {}

}  // namespace vigil
