# Every warning flag of the project lives here, so one place decides what is an error.
function(tarvex_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wshadow=local)
        # GCC 12 at -O3 reports false overlaps, overflows, overreads and out-of-bounds copies in
        # std::string's own inlined code ("G" + std::to_string(i), a literal pushed into
        # a vector of strings; GCC bug 105329 and its kin): the Release build would fail
        # on correct code. Later compilers, and the clang build, check these again.
        if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
            target_compile_options(${target} PRIVATE -Wno-restrict -Wno-stringop-overflow
                                                     -Wno-stringop-overread
                                                     -Wno-array-bounds)
        endif()
    else()
        target_compile_options(${target} PRIVATE -Wshadow-uncaptured-local)
    endif()
endfunction()
