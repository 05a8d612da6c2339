# Block fetch against one-row fetch over 100,000 user rows (needs the private MariaDB
# server: scripts/mariadb start; eval "$(scripts/mariadb env)"; ./build/bench/sql_fetch_bench).
add_executable(sql_fetch_bench ${CMAKE_CURRENT_LIST_DIR}/sql_fetch_bench.cpp)
target_link_libraries(sql_fetch_bench PRIVATE vigil_datastore benchmark::benchmark)
