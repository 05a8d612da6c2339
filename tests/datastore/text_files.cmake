# Text files, text and hex conversions, and the DES cipher.
vigil_add_gtest(datastore_text_file_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/stdio_file_ex_test.cpp
  LIBS vigil_datastore)
vigil_add_gtest(datastore_text_convert_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_convert_test.cpp
  LIBS vigil_datastore)
vigil_add_gtest(datastore_des_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/des_test.cpp
  LIBS vigil_datastore OpenSSL::Crypto Threads::Threads)
