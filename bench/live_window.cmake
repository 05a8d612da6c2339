# Today's list taking a burst of 20,000 events from "Eventlog" through the real window,
# beside the live tail's engine on the same rows.
add_executable(live_window_bench ${CMAKE_CURRENT_LIST_DIR}/live_window_bench.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/event_bench_day.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/bench_toolkit.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/bench_sql_store.cpp)
target_include_directories(live_window_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(live_window_bench PRIVATE vigil_eventlog_ui vigil_eventlog_view benchmark::benchmark)
