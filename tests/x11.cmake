# End-to-end tests of the real binary in a real X session (Xvfb and xdotool).
find_package(X11 REQUIRED)
add_executable(ferokin_x11_tests ${CMAKE_CURRENT_SOURCE_DIR}/x11/x11_session_test.cpp
                                 ${CMAKE_CURRENT_SOURCE_DIR}/x11/xlib_calls.cpp)
target_compile_options(ferokin_x11_tests PRIVATE ${FEROKIN_WARNINGS})
target_link_libraries(ferokin_x11_tests PRIVATE ferokin_core ferokin_platform_memory ferokin_test_support X11::X11 GTest::gtest
                      GTest::gtest_main)
target_compile_definitions(ferokin_x11_tests PRIVATE FEROKIN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                                     FEROKIN_BINARY="$<TARGET_FILE:ferokin>")
add_dependencies(ferokin_x11_tests ferokin)
# One X server for the suite, so the tests of this executable run one after another.
add_test(NAME x11_session COMMAND ferokin_x11_tests)
set_tests_properties(x11_session PROPERTIES LABELS "x11" TIMEOUT 300)
