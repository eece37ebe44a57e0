# One static library per source folder: every .cpp at the top of the folder,
# globbed so that adding a file needs no edit here. Subfolders are the
# caller's to add (a program's main/, the platform's backend folders).
function(tm_library name)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    # A folder whose files have not come yet still gives a target to link.
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
endfunction()

# One test program per folder of tests/: every .cpp of the folder. Tests in a
# "gui" subfolder open a window; they form their own program labelled gui and
# run under Xvfb, one at a time: windows of two tests on the one display could
# take the keyboard focus from each other, and an inactive window draws nothing.
function(tm_test_folder folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  string(REPLACE "/" "_" stem ${folder})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(sources)
    add_executable(test_${stem} ${sources})
    target_link_libraries(test_${stem} PRIVATE ${ARG_LIBS} engine_platform_fake GTest::gtest GTest::gmock GTest::gtest_main)
    gtest_discover_tests(test_${stem} DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES LABELS ${stem} ENVIRONMENT "DISPLAY=;SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
  endif()
  file(GLOB gui_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/gui/*.cpp)
  if(gui_sources)
    add_executable(test_${stem}_gui ${gui_sources})
    target_link_libraries(test_${stem}_gui PRIVATE ${ARG_LIBS} engine_platform_fake GTest::gtest GTest::gmock GTest::gtest_main)
    gtest_discover_tests(test_${stem}_gui DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES LABELS gui RUN_SERIAL TRUE ENVIRONMENT "SDL_AUDIODRIVER=dummy")
  endif()
endfunction()
