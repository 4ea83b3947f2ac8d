# Read by the bundled editions' Qt builds after Qt's own project() call
# (CMAKE_PROJECT_INCLUDE, scripts/qt.sh). Once every target is made, it
# spares the build work whose result no program links: a cold run builds
# three Qts on two cores.
cmake_language(DEFER CALL linfunc_qt_trim)

# Qt is built in a temporary folder of the cache whose name holds the
# builder's process id: its checks' file names (__FILE__) would carry that
# path into every program, and the editions built on two machines would
# differ in it.
add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}=qtbase" "-ffile-prefix-map=${CMAKE_BINARY_DIR}=qtbase-build")

# The targets of DIR and the folders below it, into OUT.
function(linfunc_qt_targets dir out)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        linfunc_qt_targets("${subdir}" more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} "${targets}" PARENT_SCOPE)
endfunction()

function(linfunc_qt_trim)
    if(TARGET BundledHarfbuzz)
        # Qt never calls HarfBuzz's font subsetter, a quarter of its
        # compiling. The rest compiles as one file, as HarfBuzz's own
        # harfbuzz.cc does, in a few batches.
        get_target_property(sources BundledHarfbuzz SOURCES)
        list(FILTER sources EXCLUDE REGEX "/hb-subset[^/]*\\.cc$")
        set_property(TARGET BundledHarfbuzz PROPERTY SOURCES "${sources}")
        set_property(TARGET BundledHarfbuzz PROPERTY UNITY_BUILD ON)
        get_target_property(dir BundledHarfbuzz SOURCE_DIR)
        foreach(source IN LISTS sources)
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${dir}")
            set_source_files_properties("${source}" TARGET_DIRECTORY BundledHarfbuzz
                PROPERTIES SKIP_UNITY_BUILD_INCLUSION OFF)
        endforeach()
    endif()
    # Qt compiles Gui file by file on Windows and Unix, for the clashes of
    # a few files' names (the Direct3D backends, the Windows font
    # engines): those stay apart, the rest goes in batches, as Core's and
    # Widgets' files do.
    get_property(unity TARGET Gui PROPERTY UNITY_BUILD)
    if(NOT unity)
        set_property(TARGET Gui PROPERTY UNITY_BUILD ON)
        get_target_property(sources Gui SOURCES)
        get_target_property(dir Gui SOURCE_DIR)
        foreach(source IN LISTS sources)
            if(source MATCHES "(^|/)(rhi|text/windows)/")
                cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${dir}")
                set_source_files_properties("${source}" TARGET_DIRECTORY Gui PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
            endif()
        endforeach()
    endif()
    # A precompiled header of Qt's headers takes longer than compiling
    # them into the two or three files of a small plugin or library.
    linfunc_qt_targets("${CMAKE_SOURCE_DIR}" targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
            continue()
        endif()
        get_target_property(headers ${target} PRECOMPILE_HEADERS)
        if(NOT headers)
            continue()
        endif()
        get_target_property(sources ${target} SOURCES)
        get_target_property(dir ${target} SOURCE_DIR)
        get_target_property(unity ${target} UNITY_BUILD)
        get_target_property(batch ${target} UNITY_BUILD_BATCH_SIZE)
        if(NOT batch)
            set(batch 8)
        endif()
        set(single 0)
        set(batched 0)
        foreach(source IN LISTS sources)
            if(NOT source MATCHES "\\.(cpp|cc|cxx)$")
                continue()
            endif()
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${dir}")
            get_source_file_property(skip "${source}" TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
            if(unity AND NOT skip)
                math(EXPR batched "${batched} + 1")
            else()
                math(EXPR single "${single} + 1")
            endif()
        endforeach()
        # Files the compiler sees: the batches, those left out of them and
        # moc's one.
        math(EXPR units "${single} + (${batched} + ${batch} - 1) / ${batch} + 1")
        if(units LESS_EQUAL 3)
            set_property(TARGET ${target} PROPERTY DISABLE_PRECOMPILE_HEADERS ON)
            message(NOTICE "linfunc: ${target} (${units} files) without a precompiled header")
        endif()
    endforeach()
endfunction()
