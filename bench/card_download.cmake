# The card download of 50,000 users to one controller of the stand-in, in file and in SQL
# mode, beside the same command frames sent without reading any user.
add_executable(card_download_bench ${CMAKE_CURRENT_LIST_DIR}/card_download_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/card_download_setup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_sql_store.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_folder.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_sim.cpp)
target_link_libraries(card_download_bench PRIVATE vigil_download benchmark::benchmark)
target_compile_definitions(card_download_bench PRIVATE
  VIGIL_SIM_PROGRAM="$<TARGET_FILE:vigilserver-sim>")
add_dependencies(card_download_bench vigilserver-sim)

# The same download through the download window's card button (a real window: run under
# Xvfb) beside the download without a window, in one run.
add_executable(download_window_bench ${CMAKE_CURRENT_LIST_DIR}/download_window_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/card_download_setup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_sql_store.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_folder.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_sim.cpp)
target_link_libraries(download_window_bench PRIVATE vigil_download_ui benchmark::benchmark)
target_compile_definitions(download_window_bench PRIVATE
  VIGIL_SIM_PROGRAM="$<TARGET_FILE:vigilserver-sim>")
add_dependencies(download_window_bench vigilserver-sim)
