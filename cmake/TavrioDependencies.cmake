# Libraries from Debian's archive; see the README for the package list.
find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Network Svg Concurrent Bluetooth Test DBus)
find_package(OpenSSL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

pkg_check_modules(SQLCIPHER REQUIRED IMPORTED_TARGET sqlcipher)
pkg_check_modules(LIBUSB REQUIRED IMPORTED_TARGET libusb-1.0)
pkg_check_modules(LZO2 REQUIRED IMPORTED_TARGET lzo2)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale libswresample)
# Workbooks: .xlsx read from its zip parts, .xlsx written, .xls read. The
# zip parts are read with the same minizip that libxlsxwriter writes with:
# QuaZip exports its own altered copy of minizip's functions, which takes
# over libxlsxwriter's calls when both are loaded.
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
pkg_check_modules(FREEXL REQUIRED IMPORTED_TARGET freexl)

find_path(XXHASH_INCLUDE_DIR xxhash.h REQUIRED)
find_library(XXHASH_LIBRARY xxhash REQUIRED)
add_library(tavrio_xxhash INTERFACE)
target_include_directories(tavrio_xxhash INTERFACE ${XXHASH_INCLUDE_DIR})
target_link_libraries(tavrio_xxhash INTERFACE ${XXHASH_LIBRARY})

find_path(GSL_INCLUDE_DIR gsl/gsl REQUIRED)

# Barcodes and 2-D codes: libzint ships no pkg-config file and no CMake
# package of its own.
find_path(ZINT_INCLUDE_DIR zint.h REQUIRED)
find_library(ZINT_LIBRARY zint REQUIRED)
add_library(tavrio_zint INTERFACE)
target_include_directories(tavrio_zint INTERFACE ${ZINT_INCLUDE_DIR})
target_link_libraries(tavrio_zint INTERFACE ${ZINT_LIBRARY})

# Reading barcodes and 2-D codes out of pictures (the code recognition
# dialog); the tests and benchmarks read rendered codes back with it too.
find_package(ZXing 1.4 REQUIRED)
