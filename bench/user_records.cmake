# Reading all 50,000 user records through the record store, in file and SQL mode.
add_executable(user_records_bench ${CMAKE_CURRENT_LIST_DIR}/user_records_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_sql_store.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_folder.cpp)
target_link_libraries(user_records_bench PRIVATE vigil_datastore benchmark::benchmark)
