# Importing 50,000 users from a card text file, in file and SQL mode.
add_executable(card_text_import_bench ${CMAKE_CURRENT_LIST_DIR}/card_text_import_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_sql_store.cpp)
target_link_libraries(card_text_import_bench PRIVATE vigil_access)
