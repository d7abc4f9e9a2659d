# Host builds with sanitizers of what needs no Windows (item art, walk geometry), run by ctest.
# Started through bash so the Wine emulator does not wrap it.
add_test(NAME native
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/native/run.sh ${CMAKE_BINARY_DIR}/itemart-native)
# Its build is the longest entry of a run: it starts first, and has the time of a two-core machine.
set_tests_properties(native PROPERTIES TIMEOUT 1800 COST 200)
