# Host builds with sanitizers of what needs no Windows (item art, walk geometry), run by ctest.
# Started through bash so the Wine emulator does not wrap it.
add_test(NAME native
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/native/run.sh ${CMAKE_BINARY_DIR}/itemart-native)
# Its build is the longest entry of a run: it starts first.
set_tests_properties(native PROPERTIES TIMEOUT 900 COST 200)
