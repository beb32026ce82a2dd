# Third-party libraries, all from Debian's packages (scripts/deps.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
find_package(GTest REQUIRED)

pkg_check_modules(AVCODEC  REQUIRED IMPORTED_TARGET libavcodec)
pkg_check_modules(AVUTIL   REQUIRED IMPORTED_TARGET libavutil)
pkg_check_modules(AVFORMAT REQUIRED IMPORTED_TARGET libavformat)
pkg_check_modules(SWSCALE  REQUIRED IMPORTED_TARGET libswscale)
pkg_check_modules(LIBPNG   REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(LIBJPEG  REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(INIREADER REQUIRED IMPORTED_TARGET INIReader)
pkg_check_modules(ALSA     REQUIRED IMPORTED_TARGET alsa)
pkg_check_modules(EGL      REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(GL       REQUIRED IMPORTED_TARGET gl)
pkg_check_modules(X11      REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(XEXT     REQUIRED IMPORTED_TARGET xext)
pkg_check_modules(JSONCPP  REQUIRED IMPORTED_TARGET jsoncpp)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)

# libyuv ships no pkg-config file on Debian.
find_path(LIBYUV_INCLUDE_DIR libyuv.h REQUIRED)
find_library(LIBYUV_LIBRARY yuv REQUIRED)
add_library(qv::yuv UNKNOWN IMPORTED)
set_target_properties(qv::yuv PROPERTIES IMPORTED_LOCATION ${LIBYUV_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${LIBYUV_INCLUDE_DIR})

if(QV_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

if(NOT QV_SDK_ONLY)
  find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Network Xml Sql Test WebEngineWidgets WebChannel)
  # Qt's test library defines the build folder's path for QFINDTESTDATA, which
  # no test uses; on every test source it would keep ccache from sharing the
  # objects of clones in other folders.
  get_target_property(qv_qttest_defs Qt5::Test INTERFACE_COMPILE_DEFINITIONS)
  list(FILTER qv_qttest_defs EXCLUDE REGEX "^QT_TESTCASE_BUILDDIR=")
  set_target_properties(Qt5::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${qv_qttest_defs}")
  # Makes the shipped database from its schema, and checks the files tests write.
  find_program(QV_SQLITE3 sqlite3 REQUIRED)
  # The library under Qt's SQLite driver: the progress of a long statement
  # (the log's index builds at start-up) is read through its handle.
  find_package(SQLite3 REQUIRED)
  # Debian's python3, into which python3-openpyxl is installed (a python3
  # found first on PATH may lack it): it reads back the spreadsheets tests write.
  find_program(QV_SYSTEM_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
  # The QR code widget's symbols.
  pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
  # The log backup's spreadsheets.
  pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
endif()
