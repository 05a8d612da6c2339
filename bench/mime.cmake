# MIME parse benchmark: mimepack against GMime on the same 1 MB message.
pkg_check_modules(GMIME IMPORTED_TARGET gmime-3.0)
if(GMIME_FOUND AND TARGET mimepack)
  add_executable(mime_parse_bench ${CMAKE_CURRENT_LIST_DIR}/mime_parse_bench.cpp)
  target_include_directories(mime_parse_bench PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(mime_parse_bench PRIVATE mimepack benchmark::benchmark PkgConfig::GMIME)
else()
  message(STATUS "mime_parse_bench skipped: gmime-3.0 not found")
endif()
