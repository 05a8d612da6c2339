# ODBC access, result blocks, blobs, SQL dialects and the schema check. The programs
# marked MARIADB run against the private MariaDB server.
add_library(vigil_sql_test_db STATIC ${CMAKE_CURRENT_LIST_DIR}/sql_test_db.cpp)
target_link_libraries(vigil_sql_test_db PUBLIC vigil_datastore vigil_test_support GTest::gtest)
vigil_add_gtest(datastore_sql_connection_test MARIADB
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sql_connection_test.cpp
  LIBS vigil_sql_test_db vigil_datastore)
vigil_add_gtest(datastore_sql_result_test MARIADB
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sql_result_test.cpp
  LIBS vigil_sql_test_db vigil_datastore)
vigil_add_gtest(datastore_sql_blob_test MARIADB
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sql_blob_test.cpp
  LIBS vigil_sql_test_db vigil_datastore)
vigil_add_gtest(datastore_sql_schema_test MARIADB
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sql_schema_test.cpp
  LIBS vigil_sql_test_db vigil_datastore)
vigil_add_gtest(datastore_sql_dialect_text_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sql_mssql_test.cpp
  LIBS vigil_datastore)
