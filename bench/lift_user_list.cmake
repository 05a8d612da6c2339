# The per-user lift-floor window with its list of 20,000 user addresses, beside the
# window with one user and a native choice control.
add_executable(lift_user_list_bench ${CMAKE_CURRENT_LIST_DIR}/lift_user_list_bench.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/bench_folder.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/bench_sql_store.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/bench_toolkit.cpp)
target_include_directories(lift_user_list_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(lift_user_list_bench PRIVATE vigil_access_ui)
