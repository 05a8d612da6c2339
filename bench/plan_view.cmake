# One tick of a floor plan of 500 objects in a real window, with the drawing it asks
# for, against the plan timer's period.
add_executable(plan_view_bench ${CMAKE_CURRENT_LIST_DIR}/plan_view_bench.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/bench_toolkit.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/bench_folder.cpp)
target_include_directories(plan_view_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(plan_view_bench PRIVATE vigil_floorplan_ui benchmark::benchmark)
