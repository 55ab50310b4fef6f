# One static library per source folder, made of every source file in it.
function(marvendi_library name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${MARVENDI_SOURCE_ROOT})
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
endfunction()

# A QtTest program as every test program is made: the whole program wired
# as the reader wires it, and its end as the reader's (tests/support).
function(marvendi_test_program name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE marv_all marv_test_support marv_test_services marv_test_end Qt6::Test
                        ${T_LIBS})
  target_include_directories(${name} PRIVATE ${MARVENDI_SOURCE_ROOT} ${MARVENDI_SOURCE_ROOT}/tests)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endfunction()

# A test program run by CTest on the offscreen platform. Its time limits
# (the program's, and QtTest's for each test function, 5 minutes unless set)
# only stop a program that hangs: every wait inside has a deadline of its own
# (tests/support/Waits.h), and the sanitizer build on busy cores takes many
# times what a quiet machine does.
# Its labels are its folder's (MARVENDI_TEST_LABELS, tests/CMakeLists.txt)
# and those given; each label keeps the list of its tests (a global property,
# MARVENDI_TESTS_<label>) for a target that builds them.
function(marvendi_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  marvendi_test_program(${name} SOURCES ${T_SOURCES} LIBS ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;MARVENDI_BIN_DIR=${CMAKE_BINARY_DIR}/bin;MARVENDI_SOURCE_DIR=${MARVENDI_SOURCE_ROOT};MARVENDI_TEST_DATA=${CMAKE_BINARY_DIR}/testdata;QTEST_FUNCTION_TIMEOUT=600000"
    TIMEOUT 1200)
  set(labels ${MARVENDI_TEST_LABELS} ${T_LABELS})
  if(labels)
    set_tests_properties(${name} PROPERTIES LABELS "${labels}")
    foreach(label IN LISTS labels)
      set_property(GLOBAL APPEND PROPERTY MARVENDI_TESTS_${label} ${name})
    endforeach()
  endif()
endfunction()
