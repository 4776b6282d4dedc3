# Every warning flag of the project lives here, so one place decides what is an error.
function(tarvex_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wshadow=local)
        # GCC 12 at -O3 reports a false -Wrestrict overlap inside std::string when a
        # literal is prepended to a temporary string ("G" + std::to_string(i)), GCC bug
        # 105651; later compilers check it again.
        if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
            target_compile_options(${target} PRIVATE -Wno-restrict)
        endif()
    else()
        target_compile_options(${target} PRIVATE -Wshadow-uncaptured-local)
    endif()
endfunction()
