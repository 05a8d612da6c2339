# Attendance of a month: 31 attendance files of 50,000 users computed.
add_executable(attendance_bench ${CMAKE_CURRENT_LIST_DIR}/attendance_bench.cpp)
target_link_libraries(attendance_bench PRIVATE vigil_eventlog_report benchmark::benchmark)
