# The one-day event list opened on a day of 1,000,000 events, in real windows.
add_executable(event_list_open_bench ${CMAKE_CURRENT_LIST_DIR}/event_list_open_bench.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/event_bench_day.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/bench_toolkit.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/process_memory.cpp)
target_include_directories(event_list_open_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(event_list_open_bench PRIVATE vigil_eventlog_ui)
