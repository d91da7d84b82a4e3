# cmake -DSCDOC=... -DSOURCE=prog.1.scd -DOUTPUT=prog.1.gz -DVERSION=... -P RenderManPage.cmake
# Renders one manual page from its scdoc source and compresses it as Debian
# wants it (gzip -9n: no name and no time stamp, so a rebuild gives the same bytes).
get_filename_component(_dir ${OUTPUT} DIRECTORY)
get_filename_component(_name ${OUTPUT} NAME_WLE)
file(MAKE_DIRECTORY ${_dir})
configure_file(${SOURCE} ${_dir}/${_name}.scd @ONLY)
execute_process(COMMAND ${SCDOC} INPUT_FILE ${_dir}/${_name}.scd OUTPUT_FILE ${_dir}/${_name}
                RESULT_VARIABLE _rc ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "scdoc refused ${SOURCE}: ${_err}")
endif()
execute_process(COMMAND gzip -9nf ${_dir}/${_name} RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${_dir}/${_name}")
endif()
