# The report engine over a month: 31 day files of 100,000 events and 31 attendance files
# of 50,000 users, beside a plain read of the same files.
add_executable(report_fill_bench ${CMAKE_CURRENT_LIST_DIR}/report_fill_bench.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/bench_month.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/event_bench_day.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/process_memory.cpp)
target_include_directories(report_fill_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(report_fill_bench PRIVATE vigil_eventlog_report benchmark::benchmark)
