# Writes the built-in template that "treeweft [SITE_OPTION] -LETTER -" prints
# to OUTPUT, without the banner of six lines that starts every run. A program
# built for another system runs under EMULATOR.
execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${SITE_OPTION} -${LETTER} - OUTPUT_VARIABLE text
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} -${LETTER} - failed: ${status}")
endif()
foreach(line RANGE 1 6)
  string(FIND "${text}" "\n" end)
  math(EXPR start "${end} + 1")
  string(SUBSTRING "${text}" ${start} -1 text)
endforeach()
file(WRITE ${OUTPUT} "${text}")
