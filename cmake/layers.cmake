# The program's layers, one library a folder, the same for the desktop and the browser
# build. A layer sees only its own headers and those of the layers it links: each gets
# an include root of its own in the build tree, holding only a link to its folder, so
# that an include that crosses a layer the wrong way is a build error ("No such
# file"), not a habit to keep. FEROKIN_TOP is the top of the source tree.

# ferokin_layer(<target> <folder> [SOURCES <file>...] [EXCLUDE <file>...]): a library
# of the folder's sources, all of them unless they are listed (a folder that holds one
# choice per build, such as the PNG encoders) or but those excluded (a folder whose
# part only one build can compile, such as the scan's processes).
function(ferokin_layer name folder)
    cmake_parse_arguments(PARSE_ARGV 2 layer "" "" "SOURCES;EXCLUDE")
    set(root ${CMAKE_BINARY_DIR}/layers/${name})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${FEROKIN_TOP}/${folder} ${root}/${folder} SYMBOLIC)
    if(layer_SOURCES)
        list(TRANSFORM layer_SOURCES PREPEND ${FEROKIN_TOP}/${folder}/)
        set(sources ${layer_SOURCES})
    else()
        file(GLOB sources CONFIGURE_DEPENDS ${FEROKIN_TOP}/${folder}/*.cpp)
        foreach(excluded IN LISTS layer_EXCLUDE)
            list(REMOVE_ITEM sources ${FEROKIN_TOP}/${folder}/${excluded})
        endforeach()
    endif()
    add_library(${name} STATIC ${sources} ${layer_UNPARSED_ARGUMENTS})
    target_include_directories(${name} PUBLIC ${root})
    target_compile_options(${name} PRIVATE ${FEROKIN_WARNINGS})
    set_property(GLOBAL APPEND PROPERTY FEROKIN_LAYERS ${name})
endfunction()

# The glyphs of GNU Unifont for printable ASCII, turned into a table at build time.
function(ferokin_glyph_table hex out)
    add_custom_command(
        OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -DHEX=${hex} -DOUT=${out}
                -P ${FEROKIN_TOP}/cmake/make_glyph_table.cmake
        DEPENDS ${hex} ${FEROKIN_TOP}/cmake/make_glyph_table.cmake
        COMMENT "Turning the Unifont glyphs into a table")
endfunction()

# The core of the program, from the simulation up to the program's flow, over the PNG
# encoder the build chose (the target ferokin_png) and the report beside it:
#   png      the one call into a PNG encoder
#   model    the simulation
#   formats  ferokin.inp, and trace.out and moments.csv kept whole
#   screen   the canvas, the platform interface, the main screen's parts
#   analysis the analysis screens
#   control  the program's flow
#   report   the companion program's scan report
function(ferokin_core_layers pcg_include glyph_table)
    ferokin_layer(ferokin_model model)
    target_include_directories(ferokin_model SYSTEM PUBLIC ${pcg_include})

    ferokin_layer(ferokin_formats formats)
    target_link_libraries(ferokin_formats PUBLIC ferokin_model)

    ferokin_layer(ferokin_screen screen ${glyph_table})
    get_filename_component(generated ${glyph_table} DIRECTORY)
    target_include_directories(ferokin_screen PRIVATE ${generated})
    target_link_libraries(ferokin_screen PUBLIC ferokin_formats ferokin_png)

    ferokin_layer(ferokin_analysis analysis)
    target_link_libraries(ferokin_analysis PUBLIC ferokin_screen)

    ferokin_layer(ferokin_control control)
    target_link_libraries(ferokin_control PUBLIC ferokin_analysis)

    ferokin_layer(ferokin_report report)
    target_link_libraries(ferokin_report PUBLIC ferokin_screen)
endfunction()

# What ferokin-scan and the page's scan share, from the scan's folder: the planner, the
# chains' files and their check, the merge in chain order, the progress and the command
# line (ferokin_scan_plan, over the formats); not the processes, the directory's lock
# and the program's flow, which only the desktop has (FEROKIN_SCAN_PROCESS_SOURCES, the
# desktop's ferokin_scan over it).
set(FEROKIN_SCAN_PROCESS_SOURCES job_runner.cpp companion_programs.cpp scan_program.cpp)
function(ferokin_scan_plan_layer version)
    ferokin_layer(ferokin_scan_plan scan EXCLUDE ${FEROKIN_SCAN_PROCESS_SOURCES})
    target_link_libraries(ferokin_scan_plan PUBLIC ferokin_formats)
    target_compile_definitions(ferokin_scan_plan PRIVATE FEROKIN_VERSION="${version}")
endfunction()
