# What several subsystems share below them all: the calendar, and the day file of event
# records with its writer's lock.
vigil_add_gtest(datastore_calendar_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/calendar_test.cpp
  LIBS vigil_datastore)
vigil_add_gtest(datastore_day_file_writer_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/day_file_writer_test.cpp
  LIBS vigil_datastore)
