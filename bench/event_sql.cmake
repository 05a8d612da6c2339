# The event reader and the report engine over "Eventlog" (a month of 3.1 million rows on
# a private MariaDB server), each beside a bare block fetch of the same rows, and the
# reports filled from the same month's day files (how to run it: the program's head
# comment).
add_executable(event_sql_bench ${CMAKE_CURRENT_LIST_DIR}/event_sql_bench.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/bench_month.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/bench_sql_store.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/event_bench_day.cpp)
target_include_directories(event_sql_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(event_sql_bench PRIVATE vigil_eventlog_report benchmark::benchmark)
