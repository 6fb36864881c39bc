# The layers' include rules, checked by the build: a file compiled with one layer's
# view of the tree (the include roots of the layer and of those it links) includes
# one header, and must build (an allowed header) or fail (a header of a layer above,
# or of a platform). Each check is a target outside the normal build, built by its
# test.

# layer target, header, whether it may include it
set(FEROKIN_LAYER_CHECKS
    "ferokin_model|model/lattice.h|allowed"
    "ferokin_model|formats/trace_record.h|refused"
    "ferokin_model|screen/canvas.h|refused"
    "ferokin_formats|model/run_summary.h|allowed"
    "ferokin_formats|screen/numeric_label.h|refused"
    "ferokin_screen|formats/fixed_format.h|allowed"
    "ferokin_screen|png/png_writer.h|allowed"
    "ferokin_screen|control/run_loop.h|refused"
    "ferokin_screen|analysis/mag_history_screen.h|refused"
    "ferokin_analysis|screen/key_waits.h|allowed"
    "ferokin_analysis|control/program_state.h|refused"
    "ferokin_control|formats/parameter_file.h|allowed"
    "ferokin_control|platform/sdl/sdl_window.h|refused"
    "ferokin_control|report/report.h|refused"
    "ferokin_report|formats/trace_record.h|allowed"
    "ferokin_report|screen/glyphs.h|allowed"
    "ferokin_report|control/program_state.h|refused"
    "ferokin_scan_plan|formats/trace_record.h|allowed"
    "ferokin_scan_plan|screen/canvas.h|refused"
    "ferokin_scan_plan|control/command_line.h|refused"
    "ferokin_scan_plan|platform/posix/quit_signals.h|refused"
    "ferokin_scan|formats/trace_record.h|allowed"
    "ferokin_scan|model/measurement_stores.h|allowed"
    "ferokin_scan|screen/canvas.h|refused"
    "ferokin_scan|control/command_line.h|refused"
    "ferokin_scan|report/report.h|refused"
    "ferokin_platform_sdl|screen/platform.h|allowed"
    "ferokin_platform_sdl|control/startup.h|refused"
    "ferokin_platform_headless|platform/posix/quit_signals.h|allowed"
    "ferokin_platform_headless|platform/sdl/sdl_window.h|refused"
    "ferokin_platform_memory|formats/trace_file.h|allowed"
    "ferokin_platform_memory|control/startup.h|refused")

foreach(check IN LISTS FEROKIN_LAYER_CHECKS)
    string(REPLACE "|" ";" fields "${check}")
    list(GET fields 0 layer)
    list(GET fields 1 header)
    list(GET fields 2 verdict)
    string(REGEX REPLACE "^ferokin_" "" name "${layer}")
    string(MAKE_C_IDENTIFIER "layer_check_${name}_${header}" target)
    add_executable(${target} EXCLUDE_FROM_ALL ${CMAKE_CURRENT_SOURCE_DIR}/layers/includes.cpp)
    target_link_libraries(${target} PRIVATE ${layer})
    target_compile_definitions(${target} PRIVATE LAYER_HEADER="${header}")
    set(test "layers.${name}.${verdict}.${header}")
    add_test(NAME ${test} COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${target})
    set_tests_properties(${test} PROPERTIES RUN_SERIAL TRUE)
    if(verdict STREQUAL "refused")
        # Refused for the right reason: the header is not there to be found.
        set_tests_properties(${test} PROPERTIES PASS_REGULAR_EXPRESSION "${header}: No such file")
    endif()
endforeach()
