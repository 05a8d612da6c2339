# The users' access-door report of 50,000 users beside writing its text alone, with the
# most memory the report takes above idle, in file and SQL mode.
add_executable(access_door_report_bench ${CMAKE_CURRENT_LIST_DIR}/access_door_report_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_sql_store.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_folder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/process_memory.cpp)
target_include_directories(access_door_report_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(access_door_report_bench PRIVATE vigil_access benchmark::benchmark)
