# Generated style modules: the palette and one module per ".style" file,
# made by our host tool codegen_style and compiled into `TARGET`.
#
#   tavrio_add_styles(TARGET target PALETTE file ICONS dir
#       MODULES name=file.style ...)
#
# A module's drawings live in ICONS/<name>/; a rule runs again only when
# the tool, the palette, a style file or one of those drawings changes.
function(tavrio_add_styles)
    cmake_parse_arguments(S "" "TARGET;PALETTE;ICONS" "MODULES" ${ARGN})
    set(out ${TAVRIO_GEN_DIR}/styles)
    set(generated ${out}/palette.h ${out}/palette.cpp)
    add_custom_command(
        OUTPUT ${out}/palette.h ${out}/palette.cpp
        COMMAND codegen_style palette ${S_PALETTE} ${out}
        DEPENDS codegen_style ${S_PALETTE}
        COMMENT "Generating the palette"
        VERBATIM)

    set(module_args)
    set(style_files)
    foreach(entry IN LISTS S_MODULES)
        string(REPLACE "=" ";" pair ${entry})
        list(GET pair 0 name)
        list(GET pair 1 file)
        list(APPEND module_args --module ${name}=${file})
        list(APPEND style_files ${file})
    endforeach()

    foreach(entry IN LISTS S_MODULES)
        string(REPLACE "=" ";" pair ${entry})
        list(GET pair 0 name)
        list(GET pair 1 file)
        file(GLOB drawings CONFIGURE_DEPENDS ${S_ICONS}/${name}/*.svg)
        add_custom_command(
            OUTPUT ${out}/style_${name}.h ${out}/style_${name}.cpp
            COMMAND codegen_style module ${file} ${out}
                --palette ${S_PALETTE} --icons ${S_ICONS} ${module_args}
            DEPENDS codegen_style ${S_PALETTE} ${style_files} ${drawings}
            COMMENT "Generating style_${name}"
            VERBATIM)
        list(APPEND generated ${out}/style_${name}.h ${out}/style_${name}.cpp)
    endforeach()

    target_sources(${S_TARGET} PRIVATE ${generated})
endfunction()
