# Drawing small parts of run-length encoded bitmaps, beside drawing a small bitmap whole.
add_executable(dib_draw_bench ${CMAKE_CURRENT_LIST_DIR}/dib_draw_bench.cpp)
target_link_libraries(dib_draw_bench PRIVATE vigil_widgets benchmark::benchmark)
