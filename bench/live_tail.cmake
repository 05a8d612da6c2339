# The live tail draining a burst of 100,000 events, a bounded share of work per tick.
add_executable(live_tail_bench ${CMAKE_CURRENT_LIST_DIR}/live_tail_bench.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/event_bench_day.cpp)
target_include_directories(live_tail_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(live_tail_bench PRIVATE vigil_eventlog_view benchmark::benchmark)
