# The first start's copy of the user file into the table, beside the copy of one user at
# a time, in SQL mode.
add_executable(user_migration_bench ${CMAKE_CURRENT_LIST_DIR}/user_migration_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_sql_store.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_folder.cpp)
target_link_libraries(user_migration_bench PRIVATE vigil_datastore benchmark::benchmark)
