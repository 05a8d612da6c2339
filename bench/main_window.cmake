# The download, the range fill and today's list under a burst through the program's main
# window as the SQL demo composes it, each beside the same work without a window, in one
# run (a real program on a display and a database: how to run it, the program's head
# comment).
add_executable(main_window_bench ${CMAKE_CURRENT_LIST_DIR}/main_window_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/demo_program.cpp ${CMAKE_CURRENT_LIST_DIR}/card_download_setup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_sql_store.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_sim.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_folder.cpp)
target_include_directories(main_window_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}
  ${CMAKE_SOURCE_DIR}/tools/vigilserver-sim/server)
target_link_libraries(main_window_bench PRIVATE vigil_app)
target_compile_definitions(main_window_bench PRIVATE
  VIGIL_SIM_PROGRAM="$<TARGET_FILE:vigilserver-sim>" VIGIL_CONFIG_PROGRAM="$<TARGET_FILE:vigil-config>"
  VIGIL_DEMO_NETWORK="${CMAKE_SOURCE_DIR}/tools/vigilserver-sim/demo-network.json")
add_dependencies(main_window_bench vigilserver-sim vigil-config)
