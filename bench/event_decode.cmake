# Event reader and decoder over a day file of 1,000,000 records, beside a block read.
add_executable(event_decode_bench ${CMAKE_CURRENT_LIST_DIR}/event_decode_bench.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/event_bench_day.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/process_memory.cpp)
target_include_directories(event_decode_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(event_decode_bench PRIVATE vigil_eventlog benchmark::benchmark)
