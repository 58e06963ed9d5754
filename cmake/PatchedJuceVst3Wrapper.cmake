# JUCE 7.0.5's VST3 wrapper copies each input bus's channel mapping, a std::vector, on every
# process call (`const auto mapping = map[busIndex];` in juce_VST3Common.h): with the main input
# and the sidechain that is two allocations and two frees per block on the host's audio thread.
# Later JUCE releases take a reference there. Debian's JUCE stays as installed: the build keeps a
# copy of that one header with the reference, and the VST3 wrapper finds the copy first.
#
# A JUCE whose header holds neither the copy nor the reference stops the configure step (and the
# build), so an update can never drop the change unnoticed.

# Writes `patched`: `original` with the copy made a reference. With `always_write`, touches it
# even when unchanged, so the build sees it as up to date.
function(nuvex_write_patched_vst3_common original patched always_write)
    set(copied_line "            const auto mapping = map[busIndex];")
    set(referenced_line "            const auto& mapping = map[busIndex];")

    file(READ "${original}" text)
    string(FIND "${text}" "${copied_line}" first)
    string(FIND "${text}" "${copied_line}" last REVERSE)
    string(FIND "${text}" "${referenced_line}" referenced)
    if(first EQUAL -1 AND NOT referenced EQUAL -1)
        # A JUCE that already takes the reference: the copy is its header unchanged.
        message(STATUS "${original} already takes the channel mapping by reference: not patched")
        set(text_is_fixed TRUE)
    elseif(first EQUAL -1 OR NOT first EQUAL last)
        message(FATAL_ERROR
            "${original} does not hold the line the build patches exactly once:\n"
            "${copied_line}\n"
            "Check whether this JUCE still copies the channel mapping on every VST3 process call, "
            "then update or drop cmake/PatchedJuceVst3Wrapper.cmake.")
    endif()
    if(NOT text_is_fixed)
        string(REPLACE "${copied_line}" "${referenced_line}" text "${text}")
    endif()

    set(previous "")
    if(EXISTS "${patched}")
        file(READ "${patched}" previous)
    endif()
    if(NOT previous STREQUAL text)
        file(WRITE "${patched}" "${text}")
    elseif(always_write)
        file(TOUCH "${patched}")
    endif()
endfunction()

# Run by the build (cmake -P) whenever the copy is missing or older than JUCE's header.
if(CMAKE_SCRIPT_MODE_FILE)
    nuvex_write_patched_vst3_common("${ORIGINAL}" "${PATCHED}" TRUE)
    return()
endif()

function(nuvex_use_patched_vst3_common wrapper_target)
    get_target_property(modules_dir juce::juce_audio_processors INTERFACE_JUCE_MODULE_PATH)
    set(relative_path "juce_audio_processors/format_types/juce_VST3Common.h")
    set(original "${modules_dir}/${relative_path}")
    set(patched_dir "${CMAKE_BINARY_DIR}/juce-patched")
    set(patched "${patched_dir}/${relative_path}")

    # At configure time, so a JUCE without the line fails at once; unchanged copies are left as
    # they are, so a new configure does not rebuild the wrapper.
    nuvex_write_patched_vst3_common("${original}" "${patched}" FALSE)
    set_property(DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}")

    # And by the build, so the wrapper never compiles without the copy.
    add_custom_command(OUTPUT "${patched}"
        COMMAND "${CMAKE_COMMAND}" "-DORIGINAL=${original}" "-DPATCHED=${patched}" -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
        DEPENDS "${original}" "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
        COMMENT "Patching juce_VST3Common.h for the VST3 wrapper"
        VERBATIM)
    add_custom_target(${wrapper_target}_PatchedJuceHeader DEPENDS "${patched}")
    add_dependencies(${wrapper_target} ${wrapper_target}_PatchedJuceHeader)

    # The wrapper includes the header as <juce_audio_processors/format_types/juce_VST3Common.h>;
    # of the wrapper target's translation units only the VST3 one includes it.
    target_include_directories(${wrapper_target} BEFORE PRIVATE "${patched_dir}")
endfunction()
