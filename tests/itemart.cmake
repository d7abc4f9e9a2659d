# Second configuration of the item art tests: a host build with sanitizers, run by ctest.
# Started through bash so the Wine emulator does not wrap it.
add_test(NAME itemart_native
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/native/run.sh ${CMAKE_BINARY_DIR}/itemart-native)
set_tests_properties(itemart_native PROPERTIES TIMEOUT 900)
