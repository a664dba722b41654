# Runs scdoc on one manual page source: cmake -DSCDOC=... -DIN=page.scd -DOUT=page.N
# -DEPOCH=seconds -P scdoc.cmake. EPOCH is the release date, which scdoc prints as the page's date.
set(ENV{SOURCE_DATE_EPOCH} "${EPOCH}")
execute_process(COMMAND ${SCDOC} INPUT_FILE ${IN} OUTPUT_FILE ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "scdoc failed on ${IN}")
endif()
