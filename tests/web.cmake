# The browser build's pieces that need no browser, tested natively: the key mapping.
target_sources(ferokin_tests PRIVATE ${CMAKE_SOURCE_DIR}/platform/web/web_keys.cpp)
target_include_directories(ferokin_tests PRIVATE ${CMAKE_BINARY_DIR}/layers/web_keys)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/layers/web_keys/platform)
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/platform/web ${CMAKE_BINARY_DIR}/layers/web_keys/platform/web SYMBOLIC)

# The in-process screens the browser tests (tests/web/, run by scripts/web-test.sh
# on the build of scripts/build-web.sh) compare the page with.
add_executable(ferokin_web_reference ${CMAKE_CURRENT_SOURCE_DIR}/web/reference_screens.cpp)
target_compile_options(ferokin_web_reference PRIVATE ${FEROKIN_WARNINGS})
target_link_libraries(ferokin_web_reference PRIVATE ferokin_core ferokin_platform_memory)
