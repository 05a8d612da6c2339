# The user editor's fill of a range of 50,000 users from the current one, in file and in
# SQL mode.
add_executable(user_fill_bench ${CMAKE_CURRENT_LIST_DIR}/user_fill_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_sql_store.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_folder.cpp)
target_link_libraries(user_fill_bench PRIVATE vigil_access benchmark::benchmark)
