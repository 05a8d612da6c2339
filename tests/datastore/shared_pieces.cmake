# What several subsystems share below them all: the calendar.
vigil_add_gtest(datastore_calendar_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/calendar_test.cpp
  LIBS vigil_datastore)
