# Builds the starter collection QUOTES from its text with the puzzle tool: every
# paragraph a puzzle, titled by its first line, easiest first, keys from a fixed
# seed so that the same text always gives the same bytes. Run by the build and by
# the test that builds it a second time:
#   cmake -DTOOL=... -DSOURCE=data/quotes.txt -DOUTPUT=.../QUOTES -P make_quotes.cmake
set(partial "${OUTPUT}.partial")
file(REMOVE "${partial}")
execute_process(
  COMMAND "${TOOL}" add "${partial}" --titled --sort --seed 1 "${SOURCE}"
  OUTPUT_QUIET
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${partial}")
  message(FATAL_ERROR "building ${OUTPUT} from ${SOURCE} failed")
endif()
file(RENAME "${partial}" "${OUTPUT}")
