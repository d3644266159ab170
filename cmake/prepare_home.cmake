# Copies the sample installation into the build tree's home directory. Files
# the operator may have changed there (tests, configurations, data) are copied
# only when missing, so a rebuild never loses an operator's work.
file(GLOB_RECURSE sample_files RELATIVE ${SAMPLE_DIR} ${SAMPLE_DIR}/*)
foreach(relative ${sample_files})
  if(NOT EXISTS ${HOME_DIR}/${relative})
    get_filename_component(destination_dir ${HOME_DIR}/${relative} DIRECTORY)
    file(MAKE_DIRECTORY ${destination_dir})
    file(COPY ${SAMPLE_DIR}/${relative} DESTINATION ${destination_dir})
  endif()
endforeach()
