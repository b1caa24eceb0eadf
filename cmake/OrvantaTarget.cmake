# One place that gives every target the same compiler settings and output folders.
set(ORVANTA_OUTPUT_DIR ${CMAKE_BINARY_DIR}/bin)

if(ORVANTA_SANITIZE)
  # ORVANTA_SANITIZED lets a test leave out its wall-clock bounds, which an instrumented build does not keep.
  add_compile_definitions(ORVANTA_SANITIZED)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Sources that a unity build (ORVANTA_UNITY) compiles on their own, listed in unity-apart.txt.
if(ORVANTA_UNITY)
  file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/unity-apart.txt ORVANTA_UNITY_APART REGEX "^[^#]")
  list(TRANSFORM ORVANTA_UNITY_APART PREPEND ${CMAKE_SOURCE_DIR}/)
endif()

function(orvanta_target target)
  if(ORVANTA_UNITY)
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
      get_filename_component(path ${source} ABSOLUTE)
      if(path IN_LIST ORVANTA_UNITY_APART)
        set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endif()
  target_compile_features(${target} PUBLIC cxx_std_17)
  target_compile_definitions(${target} PRIVATE QT_MESSAGELOGCONTEXT QT_NO_DEPRECATED_WARNINGS)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  endif()
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${ORVANTA_OUTPUT_DIR}
    LIBRARY_OUTPUT_DIRECTORY ${ORVANTA_OUTPUT_DIR}
    ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib
    BUILD_RPATH ${ORVANTA_OUTPUT_DIR}
    INSTALL_RPATH "$ORIGIN"
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# Qt's module headers parsed once per target instead of once per file. Most of a file's compile
# time is parsing, most of that Qt: about a quarter less in all (ORVANTA_PCH, on in CI).
set(ORVANTA_PCH_HEADERS <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets> <QtNetwork/QtNetwork>)
function(orvanta_precompile target)
  if(ORVANTA_PCH)
    target_precompile_headers(${target} PRIVATE ${ORVANTA_PCH_HEADERS})
  endif()
endfunction()

# The tests' own code (the test programs and tests/support) without optimisation: it is glue around
# the libraries under test, which keep their flags. Nearly half the compile time of the project is
# the tests', and -O0 halves it (ORVANTA_QUICK_TESTS, on in CI).
function(orvanta_test_code target)
  if(ORVANTA_QUICK_TESTS)
    target_compile_options(${target} PRIVATE -O0)
  endif()
  # Joined with its moc file, a test file is no longer the main file, and GCC warns that its test
  # class uses types of the file's anonymous namespace: harmless inside one program.
  if(ORVANTA_UNITY)
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# With Ninja, moc's step depends only on the files it saw last time, so a Q_OBJECT header added
# to a globbed folder would not be moc'd in an existing build folder. When the source list of a
# target changes, drop its moc time stamp so that moc runs again.
function(orvanta_rescan_moc target sources)
  string(SHA1 signature "${sources}")
  set(key ORVANTA_SOURCES_${target})
  if(DEFINED ${key} AND NOT "${${key}}" STREQUAL "${signature}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
  set(${key} ${signature} CACHE INTERNAL "")
endfunction()

# Shared library with an export macro <NAME>_EXPORT from a generated header <name>_export.h.
include(GenerateExportHeader)
function(orvanta_library target)
  cmake_parse_arguments(ARG "" "EXPORT_HEADER;EXPORT_MACRO" "SOURCES" ${ARGN})
  add_library(${target} SHARED ${ARG_SOURCES})
  orvanta_target(${target})
  # A library's calls of its own functions (its vtables, above all) are bound when it is linked, as
  # Qt's are, so the loader looks up fewer symbols when the program starts. Callers are built with
  # -fPIC, as Qt asks, so a function's address is the same on both sides.
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_link_options(${target} PRIVATE -Wl,-Bsymbolic-functions)
  endif()
  orvanta_rescan_moc(${target} "${ARG_SOURCES}")
  if(ARG_EXPORT_HEADER)
    generate_export_header(${target} BASE_NAME ${ARG_EXPORT_MACRO}
      EXPORT_FILE_NAME ${CMAKE_CURRENT_BINARY_DIR}/${ARG_EXPORT_HEADER})
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# Environment every test runs in (set on the test itself, not only in scripts).
set(ORVANTA_TEST_ENV
  "QT_QPA_PLATFORM=offscreen"
  "QT_QUICK_BACKEND=software"
  "QTWEBENGINE_DISABLE_SANDBOX=1"
  "QTWEBENGINE_CHROMIUM_FLAGS=--disable-background-networking --disable-gpu"
  "ORVANTA_TEXT_IDS=1"
  "UBSAN_OPTIONS=print_stacktrace=1")
if(ORVANTA_SANITIZE)
  # Leaks fail a test; the file names only other projects' libraries. The sanitizer of GCC 12 reads
  # glibc 2.36's dynamic TLS of a library loaded at run time (libjpeg, under Qt's JPEG plugin) as a
  # range near address 0, and its leak check's tracer then crashes at exit, now and then in any test
  # that read a picture: such blocks are not tracked (intercept_tls_get_addr=0). Stacks, static TLS
  # and globals are still scanned.
  list(APPEND ORVANTA_TEST_ENV
    "ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0"
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0")
endif()

# A QtTest executable registered with ctest.
# orvanta_add_test(NAME name SOURCES ... LIBS ... [TIMEOUT s] [LABELS ...] [ENV ...])
function(orvanta_add_test)
  cmake_parse_arguments(ARG "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  orvanta_target(${ARG_NAME})
  orvanta_test_code(${ARG_NAME})
  # Every test links the test-support library of tests/support (addresses, fixtures, pictures).
  target_link_libraries(${ARG_NAME} PRIVATE Qt5::Test OrvantaTestSupport ${ARG_LIBS})
  target_compile_definitions(${ARG_NAME} PRIVATE
    ORVANTA_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
    ORVANTA_BIN_DIR="${ORVANTA_OUTPUT_DIR}")
  if(ORVANTA_PCH)
    # Every test compiles as the executable of tests/support does (-fPIE), so one header serves all.
    target_precompile_headers(${ARG_NAME} REUSE_FROM orvanta_test_pch)
  endif()
  add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${ARG_NAME} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "${ORVANTA_TEST_ENV};${ARG_ENV}"
    LABELS "${ARG_LABELS}")
endfunction()

# A picture tool of docs/ (scripts/screenshots.sh), linked with the test-support library; none
# with ORVANTA_BUILD_TOOLS=OFF (CI), as no test runs it.
# orvanta_add_picture_tool(NAME name SOURCES ... LIBS ... [DEPENDS target ...])
function(orvanta_add_picture_tool)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS;DEPENDS" ${ARGN})
  if(NOT ORVANTA_BUILD_TOOLS)
    return()
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  orvanta_target(${ARG_NAME})
  target_link_libraries(${ARG_NAME} PRIVATE OrvantaTestSupport ${ARG_LIBS})
  if(ARG_DEPENDS)
    add_dependencies(${ARG_NAME} ${ARG_DEPENDS})
  endif()
endfunction()

# Adds every folder below dir that has a CMakeLists.txt (one folder per area, so areas never edit a shared list).
function(orvanta_add_subfolders dir)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir}
    ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  get_directory_property(added SUBDIRECTORIES)
  foreach(child ${children})
    if(${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child} IN_LIST added)
      continue()
    endif()
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

# The .h and .cpp files of a folder and its subfolders, for libraries that several areas add to.
function(orvanta_glob_sources var)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(${var} ${files} PARENT_SCOPE)
endfunction()
