# Punch export of a month of 100,000 events a day, beside a plain read of the same files.
add_executable(punch_export_bench ${CMAKE_CURRENT_LIST_DIR}/punch_export_bench.cpp)
target_link_libraries(punch_export_bench PRIVATE vigil_attendance_export benchmark::benchmark)
