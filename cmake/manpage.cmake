# Makes a program's manual page from its --help and --version (cmake -P, from install.cmake): help2man writes
# it, and the exit status the help lists under "Exit status:" becomes a section of its own, as manual pages have.
#   -DHELP2MAN=... -DPROGRAM=... -DSECTION=1|6 -DSUMMARY=... -DOUTPUT=...
execute_process(COMMAND ${HELP2MAN} --no-info --section=${SECTION} --name=${SUMMARY} ${PROGRAM}
                OUTPUT_VARIABLE page RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "help2man failed on ${PROGRAM}: ${errors}")
endif()
string(FIND "${page}" ".SS \"Exit status:\"" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${PROGRAM} --help lists no exit status")
endif()
string(REPLACE ".SS \"Exit status:\"" ".SH \"EXIT STATUS\"" page "${page}")
file(WRITE ${OUTPUT} "${page}")
