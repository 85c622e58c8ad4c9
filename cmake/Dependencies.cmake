# Every external library is found here, at the top, so that imported targets are
# visible to every folder (sources and tests). A subsystem links what it uses to
# its layer with target_link_libraries(tallyvox_core PUBLIC ...) in its own
# CMakeLists. Available targets:
#   Qt5::Core Gui Widgets Network Xml XmlPatterns Svg WebKit WebKitWidgets Qml
#   Quick QuickWidgets Test, Qt5 Linguist tools (qt5_add_translation)
#   Boost::thread Boost::date_time Boost::filesystem Boost::system
#   PkgConfig::HIDAPI (hidraw backend) PkgConfig::LIBUDEV PkgConfig::GSOAPSSL
#   PkgConfig::LIBXML2 PkgConfig::LIBXSLT PkgConfig::QUAZIP PkgConfig::XTST
#   PkgConfig::X11 PkgConfig::LIBARCHIVE PkgConfig::ICU_UC OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB
#   GSOAP_SOAPCPP2 (the soapcpp2 program), GSOAP_IMPORT_DIR (its import folder)
find_package(Qt5 5.15 REQUIRED COMPONENTS
  Core Gui Widgets Network Xml XmlPatterns Svg WebKit WebKitWidgets Qml Quick QuickWidgets
  LinguistTools Test)
find_package(Threads REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS thread date_time filesystem system)
find_package(OpenSSL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(HIDAPI REQUIRED IMPORTED_TARGET GLOBAL hidapi-hidraw)
pkg_check_modules(LIBUDEV REQUIRED IMPORTED_TARGET GLOBAL libudev)
pkg_check_modules(GSOAPSSL REQUIRED IMPORTED_TARGET GLOBAL gsoapssl++)
pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET GLOBAL libxml-2.0)
pkg_check_modules(LIBXSLT REQUIRED IMPORTED_TARGET GLOBAL libxslt)
pkg_check_modules(QUAZIP REQUIRED IMPORTED_TARGET GLOBAL quazip1-qt5)
pkg_check_modules(XTST REQUIRED IMPORTED_TARGET GLOBAL xtst)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET GLOBAL x11)
pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET GLOBAL libarchive)
pkg_check_modules(ICU_UC REQUIRED IMPORTED_TARGET GLOBAL icu-uc)
find_program(GSOAP_SOAPCPP2 soapcpp2 REQUIRED)
find_path(GSOAP_IMPORT_DIR stlvector.h PATHS /usr/share/gsoap/import NO_DEFAULT_PATH)
