# The user editor's fill of a range of 50,000 users from the current one, in file and in
# SQL mode.
add_executable(user_fill_bench ${CMAKE_CURRENT_LIST_DIR}/user_fill_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_sql_store.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_folder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/user_fill_setup.cpp)
target_link_libraries(user_fill_bench PRIVATE vigil_access benchmark::benchmark)

# The same fill in SQL mode through the user editor's window (its tool menu and field-group
# dialog, as the operator runs it) beside the fill without a window, in the same run: the
# ratio, the wait for the first step of the progress bar and the longest hold of the loop.
add_executable(user_fill_window_bench ${CMAKE_CURRENT_LIST_DIR}/user_fill_window_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_sql_store.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_folder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/user_fill_setup.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_toolkit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/card_download_setup.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_sim.cpp)
target_link_libraries(user_fill_window_bench PRIVATE vigil_access_ui)
target_compile_definitions(user_fill_window_bench PRIVATE VIGIL_SIM_PROGRAM="$<TARGET_FILE:vigilserver-sim>")
add_dependencies(user_fill_window_bench vigilserver-sim)
