# In a batch every source is included from another file, so GCC would warn about each class that
# derives from a type of an anonymous namespace (every fixture-based test) as if it sat in a header.
set(ZUR_BATCH_WARNING_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)

# One library per layout folder: every .cpp below the folder belongs to it, so adding a
# source file needs no edit here (CMake re-globs on each build).
# The files below the current folder that match the patterns, without those of a sub-folder that
# has a CMakeLists.txt of its own (a library or test program of its own).
function(zur_own_sources out)
  list(TRANSFORM ARGN PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE patterns)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${patterns})
  file(GLOB_RECURSE nested CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(nested_list ${nested})
    get_filename_component(nested_dir ${nested_list} DIRECTORY)
    set(kept)
    foreach(source ${sources})
      string(FIND "${source}" "${nested_dir}/" at)
      if(NOT at EQUAL 0)
        list(APPEND kept ${source})
      endif()
    endforeach()
    set(sources ${kept})
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

function(zur_library name)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  zur_own_sources(sources *.cpp *.h)
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(compiled)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LINK})
    target_compile_options(${name} PRIVATE -Wall -Wextra ${ZUR_BATCH_WARNING_OPTIONS})
  else()
    # A folder of headers only (or one not started yet) still gives its users the include root.
    add_library(${name} INTERFACE ${sources})
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LINK})
  endif()
endfunction()

set(ZUR_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

# CTest runs a test program once per test suite: the suite's tests share one process. Starting a
# process for every single test (Qt, the fixture's set-up) cost about as much processor time as
# the tests themselves; a failure still names its suite, and the output its test.
function(zur_add_test_suites name)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D TEST_PROGRAM=$<TARGET_FILE:${name}> -D TEST_PREFIX=${name}
            -D WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR} -D OUTPUT=${list_file}
            -P ${ZUR_CMAKE_DIR}/ListTestSuites.cmake
    BYPRODUCTS ${list_file}
    VERBATIM)
  # A program that is not built yet shows as one failing entry rather than as no tests at all.
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(WRITE ${include_file}
    "if(EXISTS [==[${list_file}]==])\n"
    "  include([==[${list_file}]==])\n"
    "else()\n"
    "  add_test([==[${name}_NOT_BUILT]==] [==[${name}_NOT_BUILT]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# A program that opens copies of the sample installation's databases: the built definitions
# database (built before the program) and the station database's schema and texts.
function(zur_use_sample_databases name)
  add_dependencies(${name} sysdb)
  target_compile_definitions(${name} PRIVATE
    ZUR_SYSDB_FILE="${ZUR_SYSDB_FILE}"
    ZUR_APPDB_SQL="${PROJECT_SOURCE_DIR}/app/core/sql/appdb.sql"
    ZUR_APPDB_TEXTS="${PROJECT_SOURCE_DIR}/app/core/texts/AppTexts.tsv")
endfunction()

# A test program that reads the workbooks the program writes back with the client suite's reader.
function(zur_read_workbooks name)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
  pkg_check_modules(TINYXML2 REQUIRED IMPORTED_TARGET tinyxml2)
  target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/client/WorkbookReader.cpp)
  target_link_libraries(${name} PRIVATE PkgConfig::MINIZIP PkgConfig::TINYXML2)
endfunction()

# One test program per library folder. PER_TEST: CTest runs each test in a process of its own
# (for programs whose tests each take a whole walk through the program). SAMPLE_DATABASES and
# WORKBOOKS: see zur_use_sample_databases and zur_read_workbooks.
function(zur_test name)
  cmake_parse_arguments(ARG "PER_TEST;SAMPLE_DATABASES;WORKBOOKS" "" "LINK" ${ARGN})
  zur_own_sources(sources *.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock)
  target_compile_options(${name} PRIVATE -Wall -Wextra ${ZUR_BATCH_WARNING_OPTIONS} ${ZUR_TEST_CODE_OPTIMIZATION})
  # Pictures are decoded by the decoder program of the build tree.
  add_dependencies(${name} zurpicturedecoder)
  if(ARG_SAMPLE_DATABASES)
    zur_use_sample_databases(${name})
  endif()
  if(ARG_WORKBOOKS)
    zur_read_workbooks(${name})
  endif()
  if(ARG_PER_TEST)
    gtest_discover_tests(${name}
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  else()
    zur_add_test_suites(${name})
  endif()
endfunction()
