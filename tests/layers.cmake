# The layers' include rules, checked by the build: a file compiled with one layer's
# include roots includes one header, and must build (an allowed header) or fail (a
# header of a layer above). Each check is a target outside the normal build, built
# by its test.
set(FEROKIN_LAYER_ROOTS_model ${CMAKE_BINARY_DIR}/layers/model ${FEROKIN_PCG_INCLUDE_DIR})
set(FEROKIN_LAYER_ROOTS_display ${FEROKIN_LAYER_ROOTS_model} ${CMAKE_BINARY_DIR}/layers/display)
set(FEROKIN_LAYER_ROOTS_analysis ${FEROKIN_LAYER_ROOTS_display} ${CMAKE_BINARY_DIR}/layers/analysis)

# layer, header, whether it may include it (control, the top, may include them all)
set(FEROKIN_LAYER_CHECKS
    "model|model/lattice.h|allowed"
    "model|display/canvas.h|refused"
    "model|control/program_state.h|refused"
    "display|model/measurement_stores.h|allowed"
    "display|control/run_loop.h|refused"
    "display|analysis/mag_history_screen.h|refused"
    "analysis|display/key_waits.h|allowed"
    "analysis|control/trace_file.h|refused")

foreach(check IN LISTS FEROKIN_LAYER_CHECKS)
    string(REPLACE "|" ";" fields "${check}")
    list(GET fields 0 layer)
    list(GET fields 1 header)
    list(GET fields 2 verdict)
    string(MAKE_C_IDENTIFIER "layer_check_${layer}_${header}" target)
    add_executable(${target} EXCLUDE_FROM_ALL ${CMAKE_CURRENT_SOURCE_DIR}/layers/includes.cpp)
    target_include_directories(${target} PRIVATE ${FEROKIN_LAYER_ROOTS_${layer}})
    target_compile_definitions(${target} PRIVATE LAYER_HEADER="${header}")
    add_test(NAME "layers.${layer}.${verdict}.${header}"
             COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${target})
    set_tests_properties("layers.${layer}.${verdict}.${header}" PROPERTIES RUN_SERIAL TRUE)
    if(verdict STREQUAL "refused")
        # Refused for the right reason: the header is not there to be found.
        set_tests_properties("layers.${layer}.${verdict}.${header}" PROPERTIES
                             PASS_REGULAR_EXPRESSION "${header}: No such file")
    endif()
endforeach()
