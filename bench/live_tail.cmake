# The live tail draining a burst of 100,000 events, a bounded share of work per tick; and a
# burst of 20,000 events injected into the stand-in, drained from the day file and from
# "Eventlog".
add_executable(live_tail_bench ${CMAKE_CURRENT_LIST_DIR}/live_tail_bench.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/event_bench_day.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/bench_sim.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/bench_sql_store.cpp)
target_include_directories(live_tail_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(live_tail_bench PRIVATE vigil_eventlog_view benchmark::benchmark)
target_compile_definitions(live_tail_bench PRIVATE VIGIL_SIM_PROGRAM="$<TARGET_FILE:vigilserver-sim>")
add_dependencies(live_tail_bench vigilserver-sim)
