# crumbala_warnings(target): strict warnings on our own code (libraries' headers come in as
# SYSTEM). Errors only with CRUMBALA_WERROR, so a newer compiler's new warning never stops a
# user's or packager's build.
function(crumbala_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(CRUMBALA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    # GCC 12 at -O2 and above reports overlapping copies inside std::string's operator+ that
    # cannot happen (GCC bug 105329); it stays a warning there so CI stops on real findings only.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE -Wno-error=restrict)
    endif()
  endif()
endfunction()

# crumbala_library(name "dir;dir" DEPS ... [RECURSE])
# A static library over the .cpp files of the given folders (sub-folders too with RECURSE).
# Files are globbed so a new class pair needs no CMake edit.
function(crumbala_library name dirs)
  cmake_parse_arguments(ARG "RECURSE" "" "DEPS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS dirs)
    if(ARG_RECURSE)
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    else()
      file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
      if(dir MATCHES "^(base|app|play|data|persistence|lobby|services|tools|scenes)$")
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
      endif()
    endif()
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    crumbala_warnings(${name})
  else()
    # A subsystem not written yet still gives a target, so dependants link.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# crumbala_test(name "dir;dir" LIBS ...): one GoogleTest program over test folders.
function(crumbala_test name dirs)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS dirs)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} test_support GTest::gtest GTest::gmock GTest::gtest_main)
  crumbala_warnings(${name})
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "CRUMBALA_RESOURCES=${CMAKE_SOURCE_DIR}/resources")
endfunction()
