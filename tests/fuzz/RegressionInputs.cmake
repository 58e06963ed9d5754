# Regression inputs of the fuzz targets that are too large to keep in the repository: each is a
# short pattern repeated, written into regression/<Name>/ of the build tree for the corpus
# replays. Each stays below the 1 MiB limit of a preset file, so it reaches the nesting limits.

function(nuvex_write_regression_input fuzz_name input_name prefix pattern count suffix)
    string(REPEAT "${pattern}" ${count} body)
    file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/regression/${fuzz_name}/${input_name}" "${prefix}${body}${suffix}")
endfunction()

# JSON whose single-quoted string holds a double quote, followed by deep nesting.
set(single_quote_prefix "['\"',")
nuvex_write_regression_input(GroupPreset single-quote-hides-nesting "${single_quote_prefix}" "[" 100000 "")
nuvex_write_regression_input(GridPreset single-quote-hides-nesting "${single_quote_prefix}" "[" 100000 "")

# Modulation XML nesting once per repeat behind processing instructions and comments that look
# closed ("<?>", "<!-->") but end only at the next "?>" or "-->" after their openers.
set(instruction_pattern "<a><?></>?>")
set(comment_pattern "<a><!--></a>-->")
nuvex_write_regression_input(Modulators instruction-hides-nesting "" "${instruction_pattern}" 90000 "")
nuvex_write_regression_input(Modulators comment-hides-nesting "" "${comment_pattern}" 60000 "")
nuvex_write_regression_input(GridPreset instruction-hides-nesting "{\"name\": \"m\", \"modulation\": \"" "${instruction_pattern}" 90000 "\"}")
nuvex_write_regression_input(GridPreset comment-hides-nesting "{\"name\": \"m\", \"modulation\": \"" "${comment_pattern}" 60000 "\"}")
