# Every warning flag of the project lives here, so one place decides what is an error.
function(tarvex_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wshadow=local)
        # GCC 12 at -O3 reports impossible overlapping copies (-Wrestrict) inside
        # libstdc++'s std::string concatenation wherever a literal is added to a
        # temporary string (GCC bug 105329, fixed in GCC 13): a compiler fault, not ours.
        if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
            target_compile_options(${target} PRIVATE -Wno-restrict)
        endif()
    else()
        target_compile_options(${target} PRIVATE -Wshadow-uncaptured-local)
    endif()
endfunction()
