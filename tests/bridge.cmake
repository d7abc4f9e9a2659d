# Second configuration of the hook decoder and session table tests: a host build with
# sanitizers (one build folder shared with the item art run would race; this has its own).
add_test(NAME bridge_native
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/native/run.sh ${CMAKE_BINARY_DIR}/bridge-native test_bridge_native)
set_tests_properties(bridge_native PROPERTIES TIMEOUT 900)
