# Every file of src/ includes only its own floor and those below (scripts/check-floors).
add_test(NAME floors COMMAND bash ${CMAKE_SOURCE_DIR}/tests/floors/run.sh)
