// The scratch-database helper now lives in tests/support (library vigil_test_sql); this
// file keeps the event-log test program, which still compiles it from here, building
// until that program links the library.
#include "../support/sql_test_db.cpp"
