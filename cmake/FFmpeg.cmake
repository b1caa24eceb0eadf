# FFmpeg through pkg-config: the imported target PkgConfig::FFMPEG.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET
  libavcodec libavformat libavutil libswscale libswresample)
# FFmpeg's headers alone: our libraries load FFmpeg itself on first use (libs/ffmpegloader).
add_library(FFmpegHeaders INTERFACE)
target_include_directories(FFmpegHeaders INTERFACE
  $<TARGET_PROPERTY:PkgConfig::FFMPEG,INTERFACE_INCLUDE_DIRECTORIES>)
# libavdevice brings some two hundred libraries (sound servers, SDL, OpenGL, ...) that only capture
# devices need: KRMediaToolbox loads it when the first device opens, so nothing links it; its
# headers come from this target.
pkg_check_modules(AVDEVICE REQUIRED IMPORTED_TARGET libavdevice)
