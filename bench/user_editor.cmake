# The user editor over 50,000 users: one navigation step (the user and the list of ten),
# the duplicate report and the list of every user, in file and SQL mode.
add_executable(user_editor_bench ${CMAKE_CURRENT_LIST_DIR}/user_editor_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_sql_store.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_folder.cpp)
target_link_libraries(user_editor_bench PRIVATE vigil_access benchmark::benchmark)
