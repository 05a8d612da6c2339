# Header import benchmark: the cost of importing 10,000 and 100,000 headers.
if(TARGET mimepack)
  add_executable(mime_headers_bench ${CMAKE_CURRENT_LIST_DIR}/mime_headers_bench.cpp)
  target_include_directories(mime_headers_bench PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(mime_headers_bench PRIVATE mimepack benchmark::benchmark)
endif()
