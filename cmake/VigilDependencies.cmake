# Third-party libraries, found once for the whole tree. Each becomes an imported
# target so that folders link by name and only what they use.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# wxWidgets: wxBase for the cores, the GUI components for the ui libraries.
find_package(wxWidgets REQUIRED COMPONENTS base)
add_library(vigil_wxbase INTERFACE)
target_include_directories(vigil_wxbase SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(vigil_wxbase INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(vigil_wxbase INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(vigil_wxbase INTERFACE ${wxWidgets_LIBRARIES})
unset(wxWidgets_LIBRARIES)
find_package(wxWidgets REQUIRED COMPONENTS core base aui xml xrc html adv)
add_library(vigil_wxgui INTERFACE)
target_include_directories(vigil_wxgui SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(vigil_wxgui INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(vigil_wxgui INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(vigil_wxgui INTERFACE ${wxWidgets_LIBRARIES})

pkg_check_modules(ODBC REQUIRED IMPORTED_TARGET odbc)
find_package(jsoncpp CONFIG REQUIRED)
pkg_check_modules(QRCODEGEN REQUIRED IMPORTED_TARGET qrcodegencpp)
find_package(BZip2 REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
pkg_check_modules(HIDAPI REQUIRED IMPORTED_TARGET hidapi-hidraw)
pkg_check_modules(CANBERRA REQUIRED IMPORTED_TARGET libcanberra)
# Canonical composition of text before it is written to a legacy code page.
find_package(ICU REQUIRED COMPONENTS uc)

# OpenCV's split Debian packages ship no CMake or pkg-config files.
find_path(OPENCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
foreach(module core imgproc imgcodecs videoio)
  find_library(OPENCV_${module}_LIBRARY opencv_${module} REQUIRED)
  add_library(opencv::${module} UNKNOWN IMPORTED)
  set_target_properties(opencv::${module} PROPERTIES
    IMPORTED_LOCATION ${OPENCV_${module}_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${OPENCV_INCLUDE_DIR})
endforeach()
