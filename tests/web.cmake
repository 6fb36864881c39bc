# The browser build's pieces that need no browser, tested natively: the key mapping.
target_sources(ferokin_tests PRIVATE ${CMAKE_SOURCE_DIR}/display/web_keys.cpp)

# The in-process screens the browser tests (tests/web/, run by scripts/web-test.sh
# on the build of scripts/build-web.sh) compare the page with.
add_executable(ferokin_web_reference ${CMAKE_CURRENT_SOURCE_DIR}/web/reference_screens.cpp)
target_compile_options(ferokin_web_reference PRIVATE ${FEROKIN_WARNINGS})
target_link_libraries(ferokin_web_reference PRIVATE ferokin_core)
