# The record store: record layouts and helpers, the file mode on a temporary data folder,
# and the SQL mode on the private MariaDB server (each test its own database).
vigil_add_gtest(datastore_record_helpers_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/record_user_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/record_event_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/kept_record_file_test.cpp
  LIBS vigil_datastore)
vigil_add_gtest(datastore_record_files_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/record_store_files_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/record_fault_injection.cpp
  LIBS vigil_datastore)
vigil_add_gtest(datastore_record_sql_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/record_store_sql_test.cpp
  LIBS vigil_test_sql
  MARIADB)
vigil_add_gtest(datastore_record_connect_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/record_connect_test.cpp
  LIBS vigil_test_sql
  MARIADB)
# Record texts wider than their columns, in both dialects, with the texts bound seen at
# the ODBC calls.
vigil_add_gtest(datastore_record_text_width_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/record_text_width_sql_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/sql_binding_recorder.cpp
  LIBS vigil_test_sql
  MARIADB)
# The user range read and the own door-group sets' range read against single reads, in
# SQL and file mode.
vigil_add_gtest(datastore_user_reader_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/user_record_reader_test.cpp ${CMAKE_CURRENT_LIST_DIR}/user_door_sets_test.cpp
  LIBS vigil_test_sql
  MARIADB)
# The statements of the range fill in SQL mode, both dialects, on their text.
vigil_add_gtest(datastore_user_range_fill_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/user_range_fill_test.cpp
  LIBS vigil_datastore)
# One message for each failure of the store in SQL mode, and batches after the session
# ended while idle.
vigil_add_gtest(datastore_record_failure_report_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/record_failure_report_sql_test.cpp
  LIBS vigil_test_sql
  MARIADB)
vigil_add_gtest(datastore_record_outage_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/record_outage_test.cpp
  LIBS vigil_test_sql)
