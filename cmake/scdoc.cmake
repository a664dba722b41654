# Runs scdoc on one manual page source: cmake -DSCDOC=... -DIN=page.scd -DOUT=page.N
# -DEPOCH=seconds -DPREFIX=dir -P scdoc.cmake. EPOCH is the release date, which scdoc prints as the
# page's date; PREFIX, the install prefix, takes the place of @INSTALL_PREFIX@ in the source.
# Hyphenation is turned off where the man macros take it from (the HY register, read by .TH):
# scdoc's own .nh comes before .TH, which sets it again, and a path or an option name broken
# with a hyphen at a line's end cannot be typed as printed.
set(ENV{SOURCE_DATE_EPOCH} "${EPOCH}")
file(READ ${IN} source)
string(REPLACE "@INSTALL_PREFIX@" "${PREFIX}" source "${source}")
get_filename_component(out_dir ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${out_dir})
file(WRITE ${OUT}.with-prefix.scd "${source}")
execute_process(COMMAND ${SCDOC} INPUT_FILE ${OUT}.with-prefix.scd OUTPUT_FILE ${OUT} RESULT_VARIABLE status)
file(REMOVE ${OUT}.with-prefix.scd)
if(NOT status EQUAL 0)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "scdoc failed on ${IN}")
endif()
file(READ ${OUT} page)
string(REPLACE "\n.TH " "\n.nr HY 0\n.TH " page "${page}")
file(WRITE ${OUT} "${page}")
