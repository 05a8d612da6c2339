# I/O point events decoded with the program's lookup in file mode beside SQL mode.
add_executable(io_name_decode_bench ${CMAKE_CURRENT_LIST_DIR}/io_name_decode_bench.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/bench_sql_store.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/event_bench_day.cpp)
target_include_directories(io_name_decode_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(io_name_decode_bench PRIVATE vigil_eventlog_view)
