# ODBC access, result blocks, blobs, SQL dialects and the schema check. The programs
# marked MARIADB run against the private MariaDB server.
vigil_add_gtest(datastore_sql_connection_test MARIADB
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sql_connection_test.cpp
  LIBS vigil_test_sql)
vigil_add_gtest(datastore_sql_result_test MARIADB
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sql_result_test.cpp
  LIBS vigil_test_sql)
vigil_add_gtest(datastore_sql_blob_test MARIADB
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sql_blob_test.cpp
  LIBS vigil_test_sql)
vigil_add_gtest(datastore_sql_schema_test MARIADB
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sql_schema_test.cpp
  LIBS vigil_test_sql)
vigil_add_gtest(datastore_sql_dialect_text_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sql_mssql_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/sql_text_width_test.cpp
  LIBS vigil_datastore)
# Stops and starts MariaDB servers of its own, so the shared one stays up.
vigil_add_gtest(datastore_sql_outage_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sql_outage_test.cpp
  LIBS vigil_test_sql)
vigil_add_gtest(datastore_sql_supplementary_text_test MARIADB
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sql_supplementary_text_test.cpp
  LIBS vigil_test_sql)
