# FFmpeg through pkg-config: the imported target PkgConfig::FFMPEG.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET
  libavcodec libavformat libavutil libavdevice libswscale libswresample)
