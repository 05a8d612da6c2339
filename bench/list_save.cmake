# Saving the one-day list of 1,000,000 events as text beside writing the same bytes a
# megabyte a write; and a day of 100,000 events saved in SQL mode beside file mode.
add_executable(list_save_bench ${CMAKE_CURRENT_LIST_DIR}/list_save_bench.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/event_bench_day.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/process_memory.cpp)
target_include_directories(list_save_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(list_save_bench PRIVATE vigil_report_save)

add_executable(list_save_sql_bench ${CMAKE_CURRENT_LIST_DIR}/list_save_sql_bench.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/event_bench_day.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/bench_sql_store.cpp)
target_include_directories(list_save_sql_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(list_save_sql_bench PRIVATE vigil_report_save vigil_eventlog_view)
