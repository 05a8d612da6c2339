# The record store, second half: door groups, door-group sets, time zones, holidays,
# duties, departments, insurance, salary and leave; in file mode on a temporary data
# folder, in SQL mode on the private MariaDB server (each test its own database).
vigil_add_gtest(datastore_record2_files_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/record2_access_files_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/record2_payroll_files_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/record2_door_map_threads_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/file_reset_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/record_fault_injection.cpp
  LIBS vigil_datastore)

# The concurrent door-map saves once more under ThreadSanitizer, with the record store
# compiled into the program so that its code is instrumented too.
file(GLOB_RECURSE record2_tsan_store_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/datastore/*.cpp)
vigil_add_gtest(datastore_record2_tsan_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/record2_door_map_threads_test.cpp ${record2_tsan_store_sources}
  LIBS vigil_platform vigil_resources PkgConfig::ODBC OpenSSL::Crypto)
target_include_directories(datastore_record2_tsan_test PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(datastore_record2_tsan_test PRIVATE VIGIL_THREADS_SUITE=DoorMapThreadsTsan)
target_compile_options(datastore_record2_tsan_test PRIVATE -fsanitize=thread -g -O1)
target_link_options(datastore_record2_tsan_test PRIVATE -fsanitize=thread)
vigil_add_gtest(datastore_record2_sql_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/record2_sql_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/record_fault_injection.cpp
  LIBS vigil_test_sql
  MARIADB)
