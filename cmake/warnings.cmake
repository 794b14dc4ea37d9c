# Warnings apply to our own targets only; third-party headers come in as system includes.
function(kirune_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()
