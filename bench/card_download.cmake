# The card download of 50,000 users to one controller of the stand-in, in file and in SQL
# mode, beside the same command frames sent without reading any user.
add_executable(card_download_bench ${CMAKE_CURRENT_LIST_DIR}/card_download_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_sql_store.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_folder.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_sim.cpp)
target_link_libraries(card_download_bench PRIVATE vigil_download benchmark::benchmark)
target_compile_definitions(card_download_bench PRIVATE
  VIGIL_SIM_PROGRAM="$<TARGET_FILE:vigilserver-sim>")
add_dependencies(card_download_bench vigilserver-sim)
