# JUCE 7.0.5's VST3 wrapper copies each input bus's channel mapping, a std::vector, on every
# process call (`const auto mapping = map[busIndex];` in juce_VST3Common.h): with the main input
# and the sidechain that is two allocations and two frees per block on the host's audio thread.
# Later JUCE releases take a reference there. Debian's JUCE stays as installed: the build keeps a
# copy of that one header with the reference, and the VST3 wrapper finds the copy first.
#
# A JUCE whose header no longer holds the expected line stops the configure step, so an update can
# never drop the change unnoticed.

function(nuvex_use_patched_vst3_common wrapper_target)
    get_target_property(modules_dir juce::juce_audio_processors INTERFACE_JUCE_MODULE_PATH)
    set(relative_path "juce_audio_processors/format_types/juce_VST3Common.h")
    set(original "${modules_dir}/${relative_path}")
    set(patched_dir "${CMAKE_BINARY_DIR}/juce-patched")
    set(patched "${patched_dir}/${relative_path}")

    set(copied_line "            const auto mapping = map[busIndex];")
    set(referenced_line "            const auto& mapping = map[busIndex];")

    file(READ "${original}" text)
    string(FIND "${text}" "${copied_line}" first)
    string(FIND "${text}" "${copied_line}" last REVERSE)
    if(first EQUAL -1 OR NOT first EQUAL last)
        message(FATAL_ERROR
            "${original} does not hold the line the build patches exactly once:\n"
            "${copied_line}\n"
            "Check whether this JUCE still copies the channel mapping on every VST3 process call, "
            "then update or drop cmake/PatchedJuceVst3Wrapper.cmake.")
    endif()
    string(REPLACE "${copied_line}" "${referenced_line}" text "${text}")

    # Rewritten only when it changes, so a fresh configure does not rebuild the wrapper.
    set(previous "")
    if(EXISTS "${patched}")
        file(READ "${patched}" previous)
    endif()
    if(NOT previous STREQUAL text)
        file(WRITE "${patched}" "${text}")
    endif()
    set_property(DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}")

    # The wrapper includes the header as <juce_audio_processors/format_types/juce_VST3Common.h>;
    # of the wrapper target's translation units only the VST3 one includes it.
    target_include_directories(${wrapper_target} BEFORE PRIVATE "${patched_dir}")
endfunction()
