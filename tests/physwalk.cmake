# Host build of the walk geometry with sanitizers, run by ctest.
# Started through bash so the Wine emulator does not wrap it.
add_test(NAME physwalk_native
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/native-walk/run.sh ${CMAKE_BINARY_DIR}/physwalk-native)
set_tests_properties(physwalk_native PROPERTIES TIMEOUT 900)
