# Third-party libraries, all from Debian's packages (see scripts/packages.txt).
find_package(nlohmann_json 3.10 REQUIRED)
find_package(simdjson REQUIRED)
find_package(Threads REQUIRED)

find_path(PHONENUMBER_INCLUDE_DIR phonenumbers/phonenumberutil.h REQUIRED)
find_library(PHONENUMBER_LIBRARY phonenumber REQUIRED)
add_library(libphonenumber::libphonenumber UNKNOWN IMPORTED)
set_target_properties(libphonenumber::libphonenumber PROPERTIES
    IMPORTED_LOCATION ${PHONENUMBER_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${PHONENUMBER_INCLUDE_DIR})

if(INKVANE_BUILD_TESTS)
    find_package(GTest REQUIRED)
endif()
if(INKVANE_BUILD_BENCHMARKS)
    find_package(benchmark REQUIRED)
endif()

if(INKVANE_BUILD_APP)
    set(CMAKE_AUTOMOC ON)
    set(CMAKE_AUTORCC ON)
    find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network Quick QuickWidgets Test WebEngineWidgets Svg Multimedia MultimediaWidgets Concurrent)
    find_package(Qt6Keychain REQUIRED)
endif()
