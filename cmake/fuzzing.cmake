# DRELVANOMIRA_FUZZ: instruments every target for libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer (undefined behaviour aborts). Clang only; the fuzz executables
# themselves add -fsanitize=fuzzer for libFuzzer's main (fuzz/CMakeLists.txt).
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "DRELVANOMIRA_FUZZ needs clang (for example -DCMAKE_CXX_COMPILER=clang++)")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer -g)
add_link_options(-fsanitize=address,undefined)
