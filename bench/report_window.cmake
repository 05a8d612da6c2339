# The reports through their real windows: the longest hold of the event loop beside each
# report's time (twelve days of 100,000 events; the monthly workbook of 1,000 users).
add_executable(report_window_bench ${CMAKE_CURRENT_LIST_DIR}/report_window_bench.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/bench_month.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/event_bench_day.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/bench_toolkit.cpp)
target_include_directories(report_window_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(report_window_bench PRIVATE vigil_report_ui)
